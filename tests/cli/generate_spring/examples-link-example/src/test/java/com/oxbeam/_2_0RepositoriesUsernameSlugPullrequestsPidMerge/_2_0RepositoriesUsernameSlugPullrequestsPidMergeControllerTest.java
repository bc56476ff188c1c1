package com.oxbeam._2_0RepositoriesUsernameSlugPullrequestsPidMerge;

import org.junit.jupiter.api.Test;

class _2_0RepositoriesUsernameSlugPullrequestsPidMergeControllerTest {

    @Test
    void testMergePullRequest() {
        // ADD YOUR CODE HERE
    }

}
