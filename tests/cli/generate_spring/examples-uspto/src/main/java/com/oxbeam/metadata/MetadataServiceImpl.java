package com.oxbeam.metadata;

import com.oxbeam.shared.dto.DataSetList;
import jakarta.validation.constraints.NotNull;
import org.springframework.stereotype.Service;
import org.springframework.web.bind.annotation.PathVariable;

@Service
public class MetadataServiceImpl implements MetadataService {

    @Override
    public DataSetList listDataSets() {
        return new DataSetList();
    }

    @Override
    public String listSearchableFields(@NotNull String dataset, @NotNull String version) {
        return "some_string";
    }

}
