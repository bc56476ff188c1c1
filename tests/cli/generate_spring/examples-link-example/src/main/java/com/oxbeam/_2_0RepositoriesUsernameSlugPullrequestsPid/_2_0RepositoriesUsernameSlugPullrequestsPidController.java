package com.oxbeam._2_0RepositoriesUsernameSlugPullrequestsPid;

import com.oxbeam.shared.dto.Pullrequest;
import jakarta.validation.constraints.NotNull;
import org.springframework.web.bind.annotation.GetMapping;
import org.springframework.web.bind.annotation.PathVariable;
import org.springframework.web.bind.annotation.RestController;

@RestController
class _2_0RepositoriesUsernameSlugPullrequestsPidController {

    private final _2_0RepositoriesUsernameSlugPullrequestsPidService service;

    _2_0RepositoriesUsernameSlugPullrequestsPidController(_2_0RepositoriesUsernameSlugPullrequestsPidService service) {
        this.service = service;
    }

    @GetMapping("/2.0/repositories/{username}/{slug}/pullrequests/{pid}")
    @NotNull Pullrequest handleGetPullRequestsById(@PathVariable @NotNull String username, @PathVariable @NotNull String slug, @PathVariable @NotNull String pid) {
        return this.service.getPullRequestsById(username, slug, pid);
    }

}
