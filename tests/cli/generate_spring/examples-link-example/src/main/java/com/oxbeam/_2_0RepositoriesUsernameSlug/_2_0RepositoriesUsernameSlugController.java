package com.oxbeam._2_0RepositoriesUsernameSlug;

import com.oxbeam.shared.dto.Repository;
import jakarta.validation.constraints.NotNull;
import org.springframework.web.bind.annotation.GetMapping;
import org.springframework.web.bind.annotation.PathVariable;
import org.springframework.web.bind.annotation.RestController;

@RestController
class _2_0RepositoriesUsernameSlugController {

    private final _2_0RepositoriesUsernameSlugService service;

    _2_0RepositoriesUsernameSlugController(_2_0RepositoriesUsernameSlugService service) {
        this.service = service;
    }

    @GetMapping("/2.0/repositories/{username}/{slug}")
    @NotNull Repository handleGetRepository(@PathVariable @NotNull String username, @PathVariable @NotNull String slug) {
        return this.service.getRepository(username, slug);
    }

}
