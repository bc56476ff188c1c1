package com.oxbeam.shared.dto;

import com.fasterxml.jackson.annotation.JsonProperty;
import jakarta.validation.constraints.NotNull;

public record Pet(
        @JsonProperty(required=true) @NotNull String name,
        String tag,
        @JsonProperty(required=true) @NotNull Long id) {

    public Pet() {
        this("Hello", "Hello", 42L);
    }
}
