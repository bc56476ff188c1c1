package com.oxbeam._2_0RepositoriesUsername;

import com.oxbeam.shared.dto.Repository;
import jakarta.validation.constraints.NotNull;
import java.util.List;
import org.springframework.stereotype.Service;
import org.springframework.web.bind.annotation.PathVariable;

@Service
public interface _2_0RepositoriesUsernameService {

    List<Repository> getRepositoriesByOwner(@NotNull String username);

}
