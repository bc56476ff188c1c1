package com.oxbeam.gameplay;

import com.oxbeam.shared.dto.Status;
import jakarta.validation.constraints.NotNull;
import org.springframework.web.bind.annotation.GetMapping;
import org.springframework.web.bind.annotation.PathVariable;
import org.springframework.web.bind.annotation.PutMapping;
import org.springframework.web.bind.annotation.RequestBody;
import org.springframework.web.bind.annotation.RequestHeader;
import org.springframework.web.bind.annotation.RestController;

@RestController
class GameplayController {

    private final GameplayService service;

    GameplayController(GameplayService service) {
        this.service = service;
    }

    @GetMapping("/board")
    Status handleGetBoard() {
        return this.service.getBoard();
    }

    @GetMapping("/board/{row}/{column}")
    String handleGetSquare(@PathVariable @NotNull Integer row, @PathVariable @NotNull Integer column) {
        return this.service.getSquare(row, column);
    }

    @PutMapping("/board/{row}/{column}")
    Status handlePutSquare(@RequestBody @NotNull String body, @RequestHeader(required=false) String progressUrl, @PathVariable @NotNull Integer row, @PathVariable @NotNull Integer column) {
        return this.service.putSquare(body, progressUrl, row, column);
    }

}
