package com.oxbeam.users;

import org.junit.jupiter.api.Test;

class UsersControllerTest {

    @Test
    void testGetUsers() {
        // ADD YOUR CODE HERE
    }

}
