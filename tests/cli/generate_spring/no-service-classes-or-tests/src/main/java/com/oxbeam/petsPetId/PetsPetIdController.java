package com.oxbeam.petsPetId;

import com.oxbeam.shared.dto.Pet;
import jakarta.validation.constraints.NotNull;
import org.springframework.web.bind.annotation.GetMapping;
import org.springframework.web.bind.annotation.PathVariable;
import org.springframework.web.bind.annotation.RestController;

@RestController
class PetsPetIdController {

    private final PetsPetIdService service;

    PetsPetIdController(PetsPetIdService service) {
        this.service = service;
    }

    @GetMapping("/pets/{petId}")
    Pet handleShowPetById(@PathVariable @NotNull String petId) {
        return this.service.showPetById(petId);
    }

}
