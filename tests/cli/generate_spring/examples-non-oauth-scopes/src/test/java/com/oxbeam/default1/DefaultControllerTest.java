package com.oxbeam.default1;

import org.junit.jupiter.api.Test;

class DefaultControllerTest {

    @Test
    void testGetUsers() {
        // ADD YOUR CODE HERE
    }

}
