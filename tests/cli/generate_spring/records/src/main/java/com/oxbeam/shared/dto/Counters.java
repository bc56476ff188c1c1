package com.oxbeam.shared.dto;

import com.fasterxml.jackson.annotation.JsonProperty;
import jakarta.validation.constraints.NotNull;
import java.math.BigInteger;

public record Counters(
        BigInteger beyond,
        @JsonProperty(required=true) @NotNull Long big,
        @JsonProperty(required=true) @NotNull BigInteger huge,
        Long medium,
        @JsonProperty(required=true) @NotNull Long plain,
        @JsonProperty(required=true) @NotNull Integer small) {

    public Counters() {
        this(BigInteger.valueOf(42), 42L, BigInteger.valueOf(42), 42L, 42L, 42);
    }
}
