package com.oxbeam.default1;

import org.junit.jupiter.api.Test;

class DefaultControllerTest {

    @Test
    void testGetRepositoriesByOwner() {
        // ADD YOUR CODE HERE
    }

    @Test
    void testGetRepository() {
        // ADD YOUR CODE HERE
    }

    @Test
    void testGetPullRequestsByRepository() {
        // ADD YOUR CODE HERE
    }

    @Test
    void testGetPullRequestsById() {
        // ADD YOUR CODE HERE
    }

    @Test
    void testMergePullRequest() {
        // ADD YOUR CODE HERE
    }

    @Test
    void testGetUserByName() {
        // ADD YOUR CODE HERE
    }

}
