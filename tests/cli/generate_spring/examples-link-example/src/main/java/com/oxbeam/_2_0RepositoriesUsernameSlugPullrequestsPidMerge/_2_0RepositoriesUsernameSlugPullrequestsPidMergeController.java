package com.oxbeam._2_0RepositoriesUsernameSlugPullrequestsPidMerge;

import jakarta.validation.constraints.NotNull;
import org.springframework.web.bind.annotation.PathVariable;
import org.springframework.web.bind.annotation.PostMapping;
import org.springframework.web.bind.annotation.RestController;

@RestController
class _2_0RepositoriesUsernameSlugPullrequestsPidMergeController {

    private final _2_0RepositoriesUsernameSlugPullrequestsPidMergeService service;

    _2_0RepositoriesUsernameSlugPullrequestsPidMergeController(_2_0RepositoriesUsernameSlugPullrequestsPidMergeService service) {
        this.service = service;
    }

    @PostMapping("/2.0/repositories/{username}/{slug}/pullrequests/{pid}/merge")
    void handleMergePullRequest(@PathVariable @NotNull String username, @PathVariable @NotNull String slug, @PathVariable @NotNull String pid) {
        this.service.mergePullRequest(username, slug, pid);
    }

}
