package com.oxbeam.metadata;

import com.oxbeam.shared.dto.DataSetList;
import jakarta.validation.constraints.NotNull;
import org.springframework.web.bind.annotation.GetMapping;
import org.springframework.web.bind.annotation.PathVariable;
import org.springframework.web.bind.annotation.RestController;

@RestController
class MetadataController {

    private final MetadataService service;

    MetadataController(MetadataService service) {
        this.service = service;
    }

    @GetMapping("/")
    DataSetList handleListDataSets() {
        return this.service.listDataSets();
    }

    @GetMapping("/{dataset}/{version}/fields")
    String handleListSearchableFields(@PathVariable @NotNull String dataset, @PathVariable @NotNull String version) {
        return this.service.listSearchableFields(dataset, version);
    }

}
