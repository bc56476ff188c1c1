package com.oxbeam.petsId;

import org.junit.jupiter.api.Test;

class PetsIdControllerTest {

    @Test
    void testFindPetById() {
        // ADD YOUR CODE HERE
    }

    @Test
    void testDeletePet() {
        // ADD YOUR CODE HERE
    }

}
