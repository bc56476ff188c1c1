package com.oxbeam.search;

import jakarta.validation.constraints.NotNull;
import java.util.List;
import java.util.Map;
import org.springframework.stereotype.Service;
import org.springframework.web.bind.annotation.PathVariable;

@Service
public interface SearchService {

    List<Map<String, Map<String, Object>>> performSearch(@NotNull String version, @NotNull String dataset);

}
