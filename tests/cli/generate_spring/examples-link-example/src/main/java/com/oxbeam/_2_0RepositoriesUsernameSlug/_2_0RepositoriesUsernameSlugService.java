package com.oxbeam._2_0RepositoriesUsernameSlug;

import com.oxbeam.shared.dto.Repository;
import jakarta.validation.constraints.NotNull;
import org.springframework.stereotype.Service;
import org.springframework.web.bind.annotation.PathVariable;

@Service
public interface _2_0RepositoriesUsernameSlugService {

    Repository getRepository(@NotNull String username, @NotNull String slug);

}
