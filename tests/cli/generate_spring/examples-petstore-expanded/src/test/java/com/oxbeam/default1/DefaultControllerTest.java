package com.oxbeam.default1;

import org.junit.jupiter.api.Test;

class DefaultControllerTest {

    @Test
    void testFindPets() {
        // ADD YOUR CODE HERE
    }

    @Test
    void testAddPet() {
        // ADD YOUR CODE HERE
    }

    @Test
    void testFindPetById() {
        // ADD YOUR CODE HERE
    }

    @Test
    void testDeletePet() {
        // ADD YOUR CODE HERE
    }

}
