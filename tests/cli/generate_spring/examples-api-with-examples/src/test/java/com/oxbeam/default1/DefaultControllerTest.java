package com.oxbeam.default1;

import org.junit.jupiter.api.Test;

class DefaultControllerTest {

    @Test
    void testListVersionsv2() {
        // ADD YOUR CODE HERE
    }

    @Test
    void testGetVersionDetailsv2() {
        // ADD YOUR CODE HERE
    }

}
