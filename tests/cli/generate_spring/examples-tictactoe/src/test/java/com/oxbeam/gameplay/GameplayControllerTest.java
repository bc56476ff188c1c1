package com.oxbeam.gameplay;

import org.junit.jupiter.api.Test;

class GameplayControllerTest {

    @Test
    void testGetBoard() {
        // ADD YOUR CODE HERE
    }

    @Test
    void testGetSquare() {
        // ADD YOUR CODE HERE
    }

    @Test
    void testPutSquare() {
        // ADD YOUR CODE HERE
    }

}
