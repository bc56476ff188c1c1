package com.oxbeam.pets;

import com.oxbeam.shared.dto.NewPet;
import jakarta.validation.constraints.NotNull;
import java.util.List;
import org.springframework.stereotype.Service;
import org.springframework.web.bind.annotation.RequestBody;
import org.springframework.web.bind.annotation.RequestParam;

@Service
public class PetsServiceImpl implements PetsService {

    @Override
    public List<Object> findPets(@NotNull List<String> tags, @NotNull Integer limit) {
        return List.of();
    }

    @Override
    public Object addPet(@NotNull NewPet body) {
        return new Object();
    }

}
