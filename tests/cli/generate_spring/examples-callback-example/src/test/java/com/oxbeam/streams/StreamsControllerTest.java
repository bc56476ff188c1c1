package com.oxbeam.streams;

import org.junit.jupiter.api.Test;

class StreamsControllerTest {

    @Test
    void testPostStreams() {
        // ADD YOUR CODE HERE
    }

}
