package com.oxbeam.petsId;

import jakarta.validation.constraints.NotNull;
import org.springframework.web.bind.annotation.DeleteMapping;
import org.springframework.web.bind.annotation.GetMapping;
import org.springframework.web.bind.annotation.PathVariable;
import org.springframework.web.bind.annotation.RestController;

@RestController
class PetsIdController {

    private final PetsIdService service;

    PetsIdController(PetsIdService service) {
        this.service = service;
    }

    @GetMapping("/pets/{id}")
    @NotNull Object handleFindPetById(@PathVariable @NotNull Integer id) {
        return this.service.findPetById(id);
    }

    @DeleteMapping("/pets/{id}")
    void handleDeletePet(@PathVariable @NotNull Integer id) {
        this.service.deletePet(id);
    }

}
