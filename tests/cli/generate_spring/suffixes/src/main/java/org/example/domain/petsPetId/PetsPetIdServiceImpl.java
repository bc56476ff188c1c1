package org.example.domain.petsPetId;

import jakarta.validation.constraints.NotNull;
import org.example.domain.shared.dto.Pet;
import org.springframework.stereotype.Service;
import org.springframework.web.bind.annotation.PathVariable;

@Service
public class PetsPetIdServiceImpl implements PetsPetIdService {

    @Override
    public Pet showPetById(@NotNull String petId) {
        return new Pet();
    }

}
