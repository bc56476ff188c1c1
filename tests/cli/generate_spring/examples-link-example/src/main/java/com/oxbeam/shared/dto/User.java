package com.oxbeam.shared.dto;

import jakarta.validation.constraints.NotNull;

public record User(
        @NotNull String username,
        @NotNull String uuid) {

    public User() {
        this("Hello", "Hello");
    }
}
