package com.oxbeam.items;

import com.oxbeam.shared.dto.Counters;
import com.oxbeam.shared.dto.ItemFull;
import com.oxbeam.shared.dto.Owner;
import com.oxbeam.shared.dto.Upload;
import jakarta.validation.constraints.NotNull;
import java.util.Map;
import org.springframework.stereotype.Service;
import org.springframework.web.bind.annotation.PathVariable;
import org.springframework.web.bind.annotation.RequestBody;

@Service
public class ItemsServiceImpl implements ItemsService {

    @Override
    public ItemFull getItem(@NotNull String itemID) {
        return new ItemFull();
    }

    @Override
    public Counters putItem(@NotNull Upload body, @NotNull String itemNumber) {
        return new Counters();
    }

    @Override
    public Map<String, Owner> listOwners() {
        return Map.of();
    }

}
