package com.oxbeam._2_0RepositoriesUsername;

import com.oxbeam.shared.dto.Repository;
import jakarta.validation.constraints.NotNull;
import java.util.List;
import org.springframework.web.bind.annotation.GetMapping;
import org.springframework.web.bind.annotation.PathVariable;
import org.springframework.web.bind.annotation.RestController;

@RestController
class _2_0RepositoriesUsernameController {

    private final _2_0RepositoriesUsernameService service;

    _2_0RepositoriesUsernameController(_2_0RepositoriesUsernameService service) {
        this.service = service;
    }

    @GetMapping("/2.0/repositories/{username}")
    @NotNull List<Repository> handleGetRepositoriesByOwner(@PathVariable @NotNull String username) {
        return this.service.getRepositoriesByOwner(username);
    }

}
