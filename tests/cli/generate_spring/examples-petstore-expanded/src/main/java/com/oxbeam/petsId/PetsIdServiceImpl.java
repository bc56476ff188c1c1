package com.oxbeam.petsId;

import jakarta.validation.constraints.NotNull;
import org.springframework.stereotype.Service;
import org.springframework.web.bind.annotation.PathVariable;

@Service
public class PetsIdServiceImpl implements PetsIdService {

    @Override
    public Object findPetById(@NotNull Integer id) {
        return new Object();
    }

    @Override
    public void deletePet(@NotNull Integer id) {
    }

}
