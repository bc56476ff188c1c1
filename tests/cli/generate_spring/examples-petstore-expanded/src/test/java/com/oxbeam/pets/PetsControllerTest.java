package com.oxbeam.pets;

import org.junit.jupiter.api.Test;

class PetsControllerTest {

    @Test
    void testFindPets() {
        // ADD YOUR CODE HERE
    }

    @Test
    void testAddPet() {
        // ADD YOUR CODE HERE
    }

}
