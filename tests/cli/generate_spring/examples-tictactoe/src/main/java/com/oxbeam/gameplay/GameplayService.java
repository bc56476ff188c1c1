package com.oxbeam.gameplay;

import com.oxbeam.shared.dto.Status;
import jakarta.validation.constraints.NotNull;
import org.springframework.stereotype.Service;
import org.springframework.web.bind.annotation.PathVariable;
import org.springframework.web.bind.annotation.RequestBody;
import org.springframework.web.bind.annotation.RequestHeader;

@Service
public interface GameplayService {

    Status getBoard();

    String getSquare(@NotNull Integer row, @NotNull Integer column);

    Status putSquare(@NotNull String body, String progressUrl, @NotNull Integer row, @NotNull Integer column);

}
