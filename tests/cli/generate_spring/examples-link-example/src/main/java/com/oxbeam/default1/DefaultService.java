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
public interface DefaultService {

    List<Repository> getRepositoriesByOwner(@NotNull String username);

    Repository getRepository(@NotNull String username, @NotNull String slug);

    List<Pullrequest> getPullRequestsByRepository(@NotNull String username, @NotNull String slug, String state);

    Pullrequest getPullRequestsById(@NotNull String username, @NotNull String slug, @NotNull String pid);

    void mergePullRequest(@NotNull String username, @NotNull String slug, @NotNull String pid);

    User getUserByName(@NotNull String username);

}
