package com.oxbeam._2_0RepositoriesUsername;

import org.junit.jupiter.api.Test;

class _2_0RepositoriesUsernameControllerTest {

    @Test
    void testGetRepositoriesByOwner() {
        // ADD YOUR CODE HERE
    }

}
