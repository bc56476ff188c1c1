package com.oxbeam.shared.dto;

public record Repository(
        User owner,
        String slug) {

    public Repository() {
        this(new User(), "Hello");
    }
}
