package com.oxbeam.default1;

import com.oxbeam.shared.dto.NewPet;
import com.oxbeam.shared.dto.Pet;
import jakarta.validation.constraints.NotNull;
import java.util.List;
import org.springframework.http.HttpStatus;
import org.springframework.web.bind.annotation.DeleteMapping;
import org.springframework.web.bind.annotation.GetMapping;
import org.springframework.web.bind.annotation.PathVariable;
import org.springframework.web.bind.annotation.PostMapping;
import org.springframework.web.bind.annotation.RequestBody;
import org.springframework.web.bind.annotation.RequestParam;
import org.springframework.web.bind.annotation.ResponseStatus;
import org.springframework.web.bind.annotation.RestController;

@RestController
class DefaultController {

    private final DefaultService service;

    DefaultController(DefaultService service) {
        this.service = service;
    }

    @GetMapping("/pets")
    List<Pet> handleFindPets(@RequestParam(required=false) List<String> tags, @RequestParam(required=false) Integer limit) {
        return this.service.findPets(tags, limit);
    }

    @PostMapping("/pets")
    Pet handleAddPet(@RequestBody @NotNull NewPet body) {
        return this.service.addPet(body);
    }

    @GetMapping("/pets/{id}")
    Pet handleFindPetById(@PathVariable @NotNull Long id) {
        return this.service.findPetById(id);
    }

    @DeleteMapping("/pets/{id}")
    @ResponseStatus(HttpStatus.NO_CONTENT)
    void handleDeletePet(@PathVariable @NotNull Long id) {
        this.service.deletePet(id);
    }

}
