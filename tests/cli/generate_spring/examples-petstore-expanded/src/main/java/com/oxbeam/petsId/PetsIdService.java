package com.oxbeam.petsId;

import jakarta.validation.constraints.NotNull;
import org.springframework.stereotype.Service;
import org.springframework.web.bind.annotation.PathVariable;

@Service
public interface PetsIdService {

    Object findPetById(@NotNull Integer id);

    void deletePet(@NotNull Integer id);

}
