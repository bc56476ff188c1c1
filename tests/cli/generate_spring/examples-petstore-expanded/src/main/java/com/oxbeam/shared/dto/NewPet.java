package com.oxbeam.shared.dto;

import com.fasterxml.jackson.annotation.JsonProperty;
import jakarta.validation.constraints.NotNull;

public record NewPet(
        @JsonProperty(required=true) @NotNull String name,
        String tag) {

    public NewPet() {
        this("Hello", "Hello");
    }
}
