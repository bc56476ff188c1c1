package com.oxbeam.shared.dto;

public record User(
        String username,
        String uuid) {

    public User() {
        this("Hello", "Hello");
    }
}
