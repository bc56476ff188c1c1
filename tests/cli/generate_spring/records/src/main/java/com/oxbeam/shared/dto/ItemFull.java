package com.oxbeam.shared.dto;

import com.fasterxml.jackson.annotation.JsonProperty;
import jakarta.validation.constraints.NotNull;
import jakarta.validation.constraints.Pattern;
import jakarta.validation.constraints.Size;
import java.math.BigInteger;
import java.util.Map;

public record ItemFull(
        @JsonProperty(required=true) @NotNull String id,
        @JsonProperty(required=true) @NotNull String type,
        @JsonProperty(required=true) @NotNull @Size(min = 2, max = 8) @Pattern(regexp = "^[A-Z]+$") String code,
        Map<String, Object> metadata,
        String name,
        @JsonProperty(required=true) @NotNull Owner owner,
        BigInteger size,
        Map<String, String> tags) {

    public ItemFull() {
        this("Hello", "Hello", "Hello", Map.of(), "Hello", new Owner(), BigInteger.valueOf(42), Map.of());
    }
}
