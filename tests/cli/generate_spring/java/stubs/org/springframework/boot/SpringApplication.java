package org.springframework.boot;

/** Stands in for Spring Boot, which no Debian package ships: only what the generated Application calls. */
public final class SpringApplication {
    private SpringApplication() {
    }

    public static Object run(Class<?> primarySource, String... args) {
        return null;
    }
}
