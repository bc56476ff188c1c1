package com.oxbeam.streams;

import jakarta.validation.constraints.NotNull;
import org.springframework.stereotype.Service;
import org.springframework.web.bind.annotation.RequestParam;

@Service
public interface StreamsService {

    _201ResponseDTO postStreams(@NotNull String callbackUrl);

}
