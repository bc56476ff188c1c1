package com.oxbeam.shared.dto;

import jakarta.validation.constraints.NotNull;
import jakarta.validation.constraints.Size;
import java.util.List;

public record Status(
        @NotNull @Size(min = 3, max = 3) List<List<String>> board,
        @NotNull String winner) {

    public Status() {
        this(List.of(), "Hello");
    }
}
