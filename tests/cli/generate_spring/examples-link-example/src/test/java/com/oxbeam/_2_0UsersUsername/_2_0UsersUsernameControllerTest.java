package com.oxbeam._2_0UsersUsername;

import org.junit.jupiter.api.Test;

class _2_0UsersUsernameControllerTest {

    @Test
    void testGetUserByName() {
        // ADD YOUR CODE HERE
    }

}
