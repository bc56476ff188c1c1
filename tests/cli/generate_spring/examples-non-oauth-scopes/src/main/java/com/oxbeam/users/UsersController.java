package com.oxbeam.users;

import org.springframework.web.bind.annotation.GetMapping;
import org.springframework.web.bind.annotation.RestController;

@RestController
class UsersController {

    private final UsersService service;

    UsersController(UsersService service) {
        this.service = service;
    }

    @GetMapping("/users")
    void handleGetUsers() {
        this.service.getUsers();
    }

}
