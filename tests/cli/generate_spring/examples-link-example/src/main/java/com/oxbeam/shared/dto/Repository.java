package com.oxbeam.shared.dto;

import jakarta.validation.constraints.NotNull;

public record Repository(
        @NotNull User owner,
        @NotNull String slug) {

    public Repository() {
        this(new User(), "Hello");
    }
}
