package com.oxbeam.default1;

import org.springframework.stereotype.Service;

@Service
public interface DefaultService {

    void getUsers();

}
