package com.oxbeam.shared.dto;

import jakarta.validation.constraints.NotNull;

public record Pullrequest(
        @NotNull User author,
        @NotNull Integer id,
        @NotNull Repository repository,
        @NotNull String title) {

    public Pullrequest() {
        this(new User(), 42, new Repository(), "Hello");
    }
}
