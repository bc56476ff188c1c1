package com.oxbeam.metadata;

import org.junit.jupiter.api.Test;

class MetadataControllerTest {

    @Test
    void testListDataSets() {
        // ADD YOUR CODE HERE
    }

    @Test
    void testListSearchableFields() {
        // ADD YOUR CODE HERE
    }

}
