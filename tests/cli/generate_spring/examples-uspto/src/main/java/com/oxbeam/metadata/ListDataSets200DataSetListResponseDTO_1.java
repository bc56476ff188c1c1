package com.oxbeam.metadata;

public record ListDataSets200DataSetListResponseDTO_1(
        String apiDocumentationUrl,
        String apiKey,
        String apiUrl,
        String apiVersionNumber) {

    public ListDataSets200DataSetListResponseDTO_1() {
        this("Hello", "Hello", "Hello", "Hello");
    }
}
