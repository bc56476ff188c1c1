package com.oxbeam._2_0RepositoriesUsernameSlug;

import org.junit.jupiter.api.Test;

class _2_0RepositoriesUsernameSlugControllerTest {

    @Test
    void testGetRepository() {
        // ADD YOUR CODE HERE
    }

}
