package com.oxbeam.pets;

import org.junit.jupiter.api.Test;

class PetsControllerTest {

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
