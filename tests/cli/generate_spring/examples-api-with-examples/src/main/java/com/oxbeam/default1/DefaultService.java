package com.oxbeam.default1;

import org.springframework.stereotype.Service;

@Service
public interface DefaultService {

    Object listVersionsv2();

    Object getVersionDetailsv2();

}
