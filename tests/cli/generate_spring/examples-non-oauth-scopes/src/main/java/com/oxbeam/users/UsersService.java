package com.oxbeam.users;

import org.springframework.stereotype.Service;

@Service
public interface UsersService {

    void getUsers();

}
