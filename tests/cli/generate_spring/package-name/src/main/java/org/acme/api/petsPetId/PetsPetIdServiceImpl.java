package org.acme.api.petsPetId;

import jakarta.validation.constraints.NotNull;
import org.acme.api.shared.dto.Pet;
import org.springframework.stereotype.Service;
import org.springframework.web.bind.annotation.PathVariable;

@Service
public class PetsPetIdServiceImpl implements PetsPetIdService {

    @Override
    public Pet showPetById(@NotNull String petId) {
        return new Pet();
    }

}
