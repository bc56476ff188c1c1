package com.oxbeam.shared.dto;

import com.fasterxml.jackson.annotation.JsonProperty;
import com.oxbeam.items.PutItemUploadRequestDTO_1;
import jakarta.validation.constraints.NotNull;

public record Upload(
        Object label,
        @JsonProperty(required=true) @NotNull PutItemUploadRequestDTO_1 source) {

    public Upload() {
        this(new Object(), new PutItemUploadRequestDTO_1());
    }
}
