package com.oxbeam.shared.dto;

public record Pullrequest(
        User author,
        Long id,
        Repository repository,
        String title) {

    public Pullrequest() {
        this(new User(), 42L, new Repository(), "Hello");
    }
}
