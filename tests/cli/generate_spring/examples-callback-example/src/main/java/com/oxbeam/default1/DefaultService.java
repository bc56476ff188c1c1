package com.oxbeam.default1;

import jakarta.validation.constraints.NotNull;
import org.springframework.stereotype.Service;
import org.springframework.web.bind.annotation.RequestParam;

@Service
public interface DefaultService {

    _201ResponseDTO postStreams(@NotNull String callbackUrl);

}
