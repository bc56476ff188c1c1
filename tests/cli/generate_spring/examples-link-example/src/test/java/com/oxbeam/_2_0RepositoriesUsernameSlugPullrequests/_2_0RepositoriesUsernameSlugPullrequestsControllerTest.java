package com.oxbeam._2_0RepositoriesUsernameSlugPullrequests;

import org.junit.jupiter.api.Test;

class _2_0RepositoriesUsernameSlugPullrequestsControllerTest {

    @Test
    void testGetPullRequestsByRepository() {
        // ADD YOUR CODE HERE
    }

}
