package com.oxbeam.search;

import org.junit.jupiter.api.Test;

class SearchControllerTest {

    @Test
    void testPerformSearch() {
        // ADD YOUR CODE HERE
    }

}
