package com.oxbeam.default1;

import com.oxbeam.shared.dto.NewPet;
import com.oxbeam.shared.dto.Pet;
import jakarta.validation.constraints.NotNull;
import java.util.List;
import org.springframework.stereotype.Service;
import org.springframework.web.bind.annotation.PathVariable;
import org.springframework.web.bind.annotation.RequestBody;
import org.springframework.web.bind.annotation.RequestParam;

@Service
public interface DefaultService {

    List<Pet> findPets(List<String> tags, Integer limit);

    Pet addPet(@NotNull NewPet body);

    Pet findPetById(@NotNull Long id);

    void deletePet(@NotNull Long id);

}
