package com.oxbeam.default1;

import jakarta.validation.constraints.NotNull;
import org.springframework.http.HttpStatus;
import org.springframework.web.bind.annotation.PostMapping;
import org.springframework.web.bind.annotation.RequestParam;
import org.springframework.web.bind.annotation.ResponseStatus;
import org.springframework.web.bind.annotation.RestController;

@RestController
class DefaultController {

    private final DefaultService service;

    DefaultController(DefaultService service) {
        this.service = service;
    }

    @PostMapping("/streams")
    @ResponseStatus(HttpStatus.CREATED)
    _201ResponseDTO handlePostStreams(@RequestParam @NotNull String callbackUrl) {
        return this.service.postStreams(callbackUrl);
    }

}
