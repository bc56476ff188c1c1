package org.example.domain.shared.dto;

import com.fasterxml.jackson.annotation.JsonProperty;
import jakarta.validation.constraints.NotNull;

public record Error(
        @JsonProperty(required=true) @NotNull Integer code,
        @JsonProperty(required=true) @NotNull String message) {

    public Error() {
        this(42, "Hello");
    }
}
