package com.oxbeam.shared.dto;

import com.fasterxml.jackson.annotation.JsonProperty;
import jakarta.validation.constraints.NotNull;

public record Item(
        @JsonProperty(required=true) @NotNull String id,
        @JsonProperty(required=true) @NotNull String type) {

    public Item() {
        this("Hello", "Hello");
    }
}
