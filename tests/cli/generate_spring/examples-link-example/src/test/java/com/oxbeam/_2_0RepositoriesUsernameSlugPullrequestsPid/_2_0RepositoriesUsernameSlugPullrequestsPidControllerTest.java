package com.oxbeam._2_0RepositoriesUsernameSlugPullrequestsPid;

import org.junit.jupiter.api.Test;

class _2_0RepositoriesUsernameSlugPullrequestsPidControllerTest {

    @Test
    void testGetPullRequestsById() {
        // ADD YOUR CODE HERE
    }

}
