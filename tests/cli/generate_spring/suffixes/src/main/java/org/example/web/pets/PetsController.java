package org.example.web.pets;

import jakarta.validation.constraints.NotNull;
import jakarta.validation.constraints.Size;
import java.util.List;
import org.example.domain.pets.PetsService;
import org.example.domain.shared.dto.Pet;
import org.springframework.http.HttpStatus;
import org.springframework.web.bind.annotation.GetMapping;
import org.springframework.web.bind.annotation.PathVariable;
import org.springframework.web.bind.annotation.PostMapping;
import org.springframework.web.bind.annotation.RequestBody;
import org.springframework.web.bind.annotation.RequestParam;
import org.springframework.web.bind.annotation.ResponseStatus;
import org.springframework.web.bind.annotation.RestController;

@RestController
class PetsController {

    private final PetsService service;

    PetsController(PetsService service) {
        this.service = service;
    }

    @GetMapping("/pets")
    @Size(max = 100) List<Pet> handleListPets(@RequestParam(required=false) Integer limit) {
        return this.service.listPets(limit);
    }

    @PostMapping("/pets")
    @ResponseStatus(HttpStatus.CREATED)
    void handleCreatePets(@RequestBody @NotNull Pet body) {
        this.service.createPets(body);
    }

    @GetMapping("/pets/{petId}")
    Pet handleShowPetById(@PathVariable @NotNull String petId) {
        return this.service.showPetById(petId);
    }

}
