package com.oxbeam.pets;

import com.oxbeam.shared.dto.NewPet;
import jakarta.validation.constraints.NotNull;
import java.util.List;
import org.springframework.web.bind.annotation.GetMapping;
import org.springframework.web.bind.annotation.PostMapping;
import org.springframework.web.bind.annotation.RequestBody;
import org.springframework.web.bind.annotation.RequestParam;
import org.springframework.web.bind.annotation.RestController;

@RestController
class PetsController {

    private final PetsService service;

    PetsController(PetsService service) {
        this.service = service;
    }

    @GetMapping("/pets")
    @NotNull List<Object> handleFindPets(@RequestParam(required=false) @NotNull List<String> tags, @RequestParam(required=false) @NotNull Integer limit) {
        return this.service.findPets(tags, limit);
    }

    @PostMapping("/pets")
    @NotNull Object handleAddPet(@RequestBody @NotNull NewPet body) {
        return this.service.addPet(body);
    }

}
