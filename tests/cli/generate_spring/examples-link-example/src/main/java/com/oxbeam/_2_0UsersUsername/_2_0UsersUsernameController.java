package com.oxbeam._2_0UsersUsername;

import com.oxbeam.shared.dto.User;
import jakarta.validation.constraints.NotNull;
import org.springframework.web.bind.annotation.GetMapping;
import org.springframework.web.bind.annotation.PathVariable;
import org.springframework.web.bind.annotation.RestController;

@RestController
class _2_0UsersUsernameController {

    private final _2_0UsersUsernameService service;

    _2_0UsersUsernameController(_2_0UsersUsernameService service) {
        this.service = service;
    }

    @GetMapping("/2.0/users/{username}")
    @NotNull User handleGetUserByName(@PathVariable @NotNull String username) {
        return this.service.getUserByName(username);
    }

}
