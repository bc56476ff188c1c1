package com.oxbeam.shared.dto;

import com.fasterxml.jackson.annotation.JsonProperty;
import jakarta.validation.constraints.NotNull;

public record Pet(
        @JsonProperty(required=true) @NotNull Integer id,
        @JsonProperty(required=true) @NotNull String name,
        @NotNull String tag) {

    public Pet() {
        this(42, "Hello", "Hello");
    }
}
