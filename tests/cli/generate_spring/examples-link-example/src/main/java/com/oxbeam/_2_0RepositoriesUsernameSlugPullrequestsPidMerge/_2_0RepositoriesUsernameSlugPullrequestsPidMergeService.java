package com.oxbeam._2_0RepositoriesUsernameSlugPullrequestsPidMerge;

import jakarta.validation.constraints.NotNull;
import org.springframework.stereotype.Service;
import org.springframework.web.bind.annotation.PathVariable;

@Service
public interface _2_0RepositoriesUsernameSlugPullrequestsPidMergeService {

    void mergePullRequest(@NotNull String username, @NotNull String slug, @NotNull String pid);

}
