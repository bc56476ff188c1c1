package com.oxbeam.shared.dto;

import com.fasterxml.jackson.annotation.JsonProperty;
import jakarta.validation.constraints.NotNull;

public record Group(
        Long members,
        @JsonProperty(required=true) @NotNull String title) {

    public Group() {
        this(42L, "Hello");
    }
}
