package com.oxbeam.shared.dto;

import com.fasterxml.jackson.annotation.JsonProperty;
import jakarta.validation.constraints.NotNull;

public record Pet(
        @JsonProperty(required=true) @NotNull Long id,
        @JsonProperty(required=true) @NotNull String name,
        String tag) {

    public Pet() {
        this(42L, "Hello", "Hello");
    }
}
