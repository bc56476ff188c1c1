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
public class DefaultServiceImpl implements DefaultService {

    @Override
    public List<Pet> findPets(List<String> tags, Integer limit) {
        return List.of();
    }

    @Override
    public Pet addPet(@NotNull NewPet body) {
        return new Pet();
    }

    @Override
    public Pet findPetById(@NotNull Long id) {
        return new Pet();
    }

    @Override
    public void deletePet(@NotNull Long id) {
    }

}
