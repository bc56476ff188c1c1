package com.oxbeam.default1;

import org.springframework.stereotype.Service;

@Service
public class DefaultServiceImpl implements DefaultService {

    @Override
    public void getUsers() {
    }

}
