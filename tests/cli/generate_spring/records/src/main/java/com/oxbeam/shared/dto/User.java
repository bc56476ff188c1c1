package com.oxbeam.shared.dto;

import com.fasterxml.jackson.annotation.JsonProperty;
import jakarta.validation.constraints.NotNull;

public record User(
        Integer id,
        @JsonProperty(required=true) @NotNull String login) {

    public User() {
        this(42, "Hello");
    }
}
