package com.oxbeam.shared.dto;

import com.oxbeam.metadata.ListDataSets200DataSetListResponseDTO_1;
import java.util.List;

public record DataSetList(
        List<ListDataSets200DataSetListResponseDTO_1> apis,
        Long total) {

    public DataSetList() {
        this(List.of(), 42L);
    }
}
