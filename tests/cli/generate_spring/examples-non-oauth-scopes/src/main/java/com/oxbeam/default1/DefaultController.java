package com.oxbeam.default1;

import org.springframework.web.bind.annotation.GetMapping;
import org.springframework.web.bind.annotation.RestController;

@RestController
class DefaultController {

    private final DefaultService service;

    DefaultController(DefaultService service) {
        this.service = service;
    }

    @GetMapping("/users")
    void handleGetUsers() {
        this.service.getUsers();
    }

}
