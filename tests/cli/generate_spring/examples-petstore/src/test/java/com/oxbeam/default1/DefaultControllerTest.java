package com.oxbeam.default1;

import org.junit.jupiter.api.Test;

class DefaultControllerTest {

    @Test
    void testListPets() {
        // ADD YOUR CODE HERE
    }

    @Test
    void testCreatePets() {
        // ADD YOUR CODE HERE
    }

    @Test
    void testShowPetById() {
        // ADD YOUR CODE HERE
    }

}
