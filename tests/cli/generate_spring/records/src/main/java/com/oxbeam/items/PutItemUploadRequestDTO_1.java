package com.oxbeam.items;

public record PutItemUploadRequestDTO_1(
        String url,
        Integer lines,
        String text) {

    public PutItemUploadRequestDTO_1() {
        this("Hello", 42, "Hello");
    }
}
