package com.oxbeam.pets;

import com.fasterxml.jackson.annotation.JsonProperty;
import jakarta.validation.constraints.NotNull;

public record FindPets200ResponseDTO_1(
        @JsonProperty(required=true) @NotNull Integer id) {

    public FindPets200ResponseDTO_1() {
        this(42);
    }
}
