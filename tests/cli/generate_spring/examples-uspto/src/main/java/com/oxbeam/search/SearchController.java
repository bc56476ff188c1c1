package com.oxbeam.search;

import jakarta.validation.constraints.NotNull;
import java.util.List;
import java.util.Map;
import org.springframework.web.bind.annotation.PathVariable;
import org.springframework.web.bind.annotation.PostMapping;
import org.springframework.web.bind.annotation.RestController;

@RestController
class SearchController {

    private final SearchService service;

    SearchController(SearchService service) {
        this.service = service;
    }

    @PostMapping("/{dataset}/{version}/records")
    List<Map<String, Map<String, Object>>> handlePerformSearch(@PathVariable @NotNull String version, @PathVariable @NotNull String dataset) {
        return this.service.performSearch(version, dataset);
    }

}
