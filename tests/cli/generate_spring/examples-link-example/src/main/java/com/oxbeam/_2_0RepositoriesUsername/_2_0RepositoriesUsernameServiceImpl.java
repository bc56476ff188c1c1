package com.oxbeam._2_0RepositoriesUsername;

import com.oxbeam.shared.dto.Repository;
import jakarta.validation.constraints.NotNull;
import java.util.List;
import org.springframework.stereotype.Service;
import org.springframework.web.bind.annotation.PathVariable;

@Service
public class _2_0RepositoriesUsernameServiceImpl implements _2_0RepositoriesUsernameService {

    @Override
    public List<Repository> getRepositoriesByOwner(@NotNull String username) {
        return List.of();
    }

}
