package com.oxbeam.petsPetId;

import com.oxbeam.shared.dto.Pet;
import jakarta.validation.constraints.NotNull;
import org.springframework.stereotype.Service;
import org.springframework.web.bind.annotation.PathVariable;

@Service
public interface PetsPetIdService {

    Pet showPetById(@NotNull String petId);

}
