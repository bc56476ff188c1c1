package org.acme.api.petsPetId;

import org.junit.jupiter.api.Test;

class PetsPetIdControllerTest {

    @Test
    void testShowPetById() {
        // ADD YOUR CODE HERE
    }

}
