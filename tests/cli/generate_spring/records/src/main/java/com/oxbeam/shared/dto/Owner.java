package com.oxbeam.shared.dto;

public record Owner(
        Integer id,
        String login,
        Long members,
        String title) {

    public Owner() {
        this(42, "Hello", 42L, "Hello");
    }
}
