package com.oxbeam.items;

import org.junit.jupiter.api.Test;

class ItemsControllerTest {

    @Test
    void testGetItem() {
        // ADD YOUR CODE HERE
    }

    @Test
    void testPutItem() {
        // ADD YOUR CODE HERE
    }

    @Test
    void testListOwners() {
        // ADD YOUR CODE HERE
    }

}
