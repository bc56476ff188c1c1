package com.oxbeam.default1;

import com.fasterxml.jackson.annotation.JsonProperty;
import jakarta.validation.constraints.NotNull;

public record _201ResponseDTO(
        @JsonProperty(required=true) @NotNull String subscriptionId) {

    public _201ResponseDTO() {
        this("Hello");
    }
}
