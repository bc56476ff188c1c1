package com.oxbeam.shared.dto;

public record Pullrequest(
        User author,
        Integer id,
        Repository repository,
        String title) {

    public Pullrequest() {
        this(new User(), 42, new Repository(), "Hello");
    }
}
