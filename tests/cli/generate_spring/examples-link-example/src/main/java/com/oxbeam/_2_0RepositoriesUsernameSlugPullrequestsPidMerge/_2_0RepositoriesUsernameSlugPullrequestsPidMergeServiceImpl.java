package com.oxbeam._2_0RepositoriesUsernameSlugPullrequestsPidMerge;

import jakarta.validation.constraints.NotNull;
import org.springframework.stereotype.Service;
import org.springframework.web.bind.annotation.PathVariable;

@Service
public class _2_0RepositoriesUsernameSlugPullrequestsPidMergeServiceImpl implements _2_0RepositoriesUsernameSlugPullrequestsPidMergeService {

    @Override
    public void mergePullRequest(@NotNull String username, @NotNull String slug, @NotNull String pid) {
    }

}
