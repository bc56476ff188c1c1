package com.oxbeam.default1;

public record RequestDTO(
        String timestamp,
        String userData) {

    public RequestDTO() {
        this("Hello", "Hello");
    }
}
