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
public interface ItemsService {

    ItemFull getItem(@NotNull String itemID);

    Counters putItem(@NotNull Upload body, @NotNull String itemNumber);

    Map<String, Owner> listOwners();

}
