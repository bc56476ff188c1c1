package com.oxbeam.items;

import com.oxbeam.shared.dto.Counters;
import com.oxbeam.shared.dto.ItemFull;
import com.oxbeam.shared.dto.Owner;
import com.oxbeam.shared.dto.Upload;
import jakarta.validation.constraints.NotNull;
import java.util.Map;
import org.springframework.web.bind.annotation.GetMapping;
import org.springframework.web.bind.annotation.PathVariable;
import org.springframework.web.bind.annotation.PutMapping;
import org.springframework.web.bind.annotation.RequestBody;
import org.springframework.web.bind.annotation.RestController;

@RestController
class ItemsController {

    private final ItemsService service;

    ItemsController(ItemsService service) {
        this.service = service;
    }

    @GetMapping("/items/{ItemID}")
    ItemFull handleGetItem(@PathVariable("ItemID") @NotNull String itemID) {
        return this.service.getItem(itemID);
    }

    @PutMapping("/items/{ItemNumber}")
    Counters handlePutItem(@RequestBody @NotNull Upload body, @PathVariable("ItemNumber") @NotNull String itemNumber) {
        return this.service.putItem(body, itemNumber);
    }

    @GetMapping("/owners")
    Map<String, Owner> handleListOwners() {
        return this.service.listOwners();
    }

}
