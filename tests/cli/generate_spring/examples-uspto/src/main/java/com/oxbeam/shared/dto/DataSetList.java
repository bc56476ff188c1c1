package com.oxbeam.shared.dto;

import com.oxbeam.metadata.ListDataSets200DataSetListResponseDTO_1;
import jakarta.validation.constraints.NotNull;
import java.util.List;

public record DataSetList(
        @NotNull List<ListDataSets200DataSetListResponseDTO_1> apis,
        @NotNull Integer total) {

    public DataSetList() {
        this(List.of(), 42);
    }
}
