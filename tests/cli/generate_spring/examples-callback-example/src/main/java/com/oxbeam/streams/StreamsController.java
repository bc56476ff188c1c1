package com.oxbeam.streams;

import jakarta.validation.constraints.NotNull;
import org.springframework.web.bind.annotation.PostMapping;
import org.springframework.web.bind.annotation.RequestParam;
import org.springframework.web.bind.annotation.RestController;

@RestController
class StreamsController {

    private final StreamsService service;

    StreamsController(StreamsService service) {
        this.service = service;
    }

    @PostMapping("/streams")
    @NotNull _201ResponseDTO handlePostStreams(@RequestParam @NotNull String callbackUrl) {
        return this.service.postStreams(callbackUrl);
    }

}
