package com.oxbeam.pets;

import com.oxbeam.shared.dto.Pet;
import jakarta.validation.constraints.NotNull;
import jakarta.validation.constraints.Size;
import java.util.List;
import org.springframework.stereotype.Service;
import org.springframework.web.bind.annotation.PathVariable;
import org.springframework.web.bind.annotation.RequestBody;
import org.springframework.web.bind.annotation.RequestParam;

@Service
public interface PetsService {

    List<Pet> listPets(Integer limit);

    void createPets(@NotNull Pet body);

    Pet showPetById(@NotNull String petId);

}
