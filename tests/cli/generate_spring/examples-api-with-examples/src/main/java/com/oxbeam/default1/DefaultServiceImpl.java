package com.oxbeam.default1;

import org.springframework.stereotype.Service;

@Service
public class DefaultServiceImpl implements DefaultService {

    @Override
    public Object listVersionsv2() {
        return new Object();
    }

    @Override
    public Object getVersionDetailsv2() {
        return new Object();
    }

}
