package com.oxbeam.search;

public record PerformSearch200ResponseDTO() {
}
