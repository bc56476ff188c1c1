package com.oxbeam.users;

import org.springframework.stereotype.Service;

@Service
public class UsersServiceImpl implements UsersService {

    @Override
    public void getUsers() {
    }

}
