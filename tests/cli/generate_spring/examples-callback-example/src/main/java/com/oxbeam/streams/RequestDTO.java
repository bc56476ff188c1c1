package com.oxbeam.streams;

import jakarta.validation.constraints.NotNull;

public record RequestDTO(
        @NotNull String timestamp,
        @NotNull String userData) {

    public RequestDTO() {
        this("Hello", "Hello");
    }
}
