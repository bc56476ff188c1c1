package com.oxbeam.metadata;

import com.oxbeam.shared.dto.DataSetList;
import jakarta.validation.constraints.NotNull;
import org.springframework.stereotype.Service;
import org.springframework.web.bind.annotation.PathVariable;

@Service
public interface MetadataService {

    DataSetList listDataSets();

    String listSearchableFields(@NotNull String dataset, @NotNull String version);

}
