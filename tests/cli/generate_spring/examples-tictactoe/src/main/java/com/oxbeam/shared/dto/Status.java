package com.oxbeam.shared.dto;

import jakarta.validation.constraints.Size;
import java.util.List;

public record Status(
        @Size(min = 3, max = 3) List<List<String>> board,
        String winner) {

    public Status() {
        this(List.of(), "Hello");
    }
}
