package com.oxbeam._2_0RepositoriesUsernameSlug;

import com.oxbeam.shared.dto.Repository;
import jakarta.validation.constraints.NotNull;
import org.springframework.stereotype.Service;
import org.springframework.web.bind.annotation.PathVariable;

@Service
public class _2_0RepositoriesUsernameSlugServiceImpl implements _2_0RepositoriesUsernameSlugService {

    @Override
    public Repository getRepository(@NotNull String username, @NotNull String slug) {
        return new Repository();
    }

}
