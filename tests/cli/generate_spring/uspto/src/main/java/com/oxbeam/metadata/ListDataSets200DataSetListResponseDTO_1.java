package com.oxbeam.metadata;

import jakarta.validation.constraints.NotNull;

public record ListDataSets200DataSetListResponseDTO_1(
        @NotNull String apiDocumentationUrl,
        @NotNull String apiKey,
        @NotNull String apiUrl,
        @NotNull String apiVersionNumber) {

    public ListDataSets200DataSetListResponseDTO_1() {
        this("Hello", "Hello", "Hello", "Hello");
    }
}
