package com.oxbeam.default1;

import com.oxbeam.shared.dto.Pullrequest;
import com.oxbeam.shared.dto.Repository;
import com.oxbeam.shared.dto.User;
import jakarta.validation.constraints.NotNull;
import java.util.List;
import org.springframework.stereotype.Service;
import org.springframework.web.bind.annotation.PathVariable;
import org.springframework.web.bind.annotation.RequestParam;

@Service
public class DefaultServiceImpl implements DefaultService {

    @Override
    public List<Repository> getRepositoriesByOwner(@NotNull String username) {
        return List.of();
    }

    @Override
    public Repository getRepository(@NotNull String username, @NotNull String slug) {
        return new Repository();
    }

    @Override
    public List<Pullrequest> getPullRequestsByRepository(@NotNull String username, @NotNull String slug, String state) {
        return List.of();
    }

    @Override
    public Pullrequest getPullRequestsById(@NotNull String username, @NotNull String slug, @NotNull String pid) {
        return new Pullrequest();
    }

    @Override
    public void mergePullRequest(@NotNull String username, @NotNull String slug, @NotNull String pid) {
    }

    @Override
    public User getUserByName(@NotNull String username) {
        return new User();
    }

}
