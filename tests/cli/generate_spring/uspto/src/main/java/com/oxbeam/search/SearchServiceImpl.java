package com.oxbeam.search;

import jakarta.validation.constraints.NotNull;
import java.util.List;
import org.springframework.stereotype.Service;
import org.springframework.web.bind.annotation.PathVariable;

@Service
public class SearchServiceImpl implements SearchService {

    @Override
    public List<PerformSearch200ResponseDTO> performSearch(@NotNull String version, @NotNull String dataset) {
        return List.of();
    }

}
