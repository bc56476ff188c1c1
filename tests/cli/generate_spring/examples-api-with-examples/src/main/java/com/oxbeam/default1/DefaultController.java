package com.oxbeam.default1;

import org.springframework.web.bind.annotation.GetMapping;
import org.springframework.web.bind.annotation.RestController;

@RestController
class DefaultController {

    private final DefaultService service;

    DefaultController(DefaultService service) {
        this.service = service;
    }

    @GetMapping("/")
    Object handleListVersionsv2() {
        return this.service.listVersionsv2();
    }

    @GetMapping("/v2")
    Object handleGetVersionDetailsv2() {
        return this.service.getVersionDetailsv2();
    }

}
