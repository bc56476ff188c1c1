package com.oxbeam._2_0RepositoriesUsernameSlugPullrequests;

import com.oxbeam.shared.dto.Pullrequest;
import jakarta.validation.constraints.NotNull;
import java.util.List;
import org.springframework.web.bind.annotation.GetMapping;
import org.springframework.web.bind.annotation.PathVariable;
import org.springframework.web.bind.annotation.RequestParam;
import org.springframework.web.bind.annotation.RestController;

@RestController
class _2_0RepositoriesUsernameSlugPullrequestsController {

    private final _2_0RepositoriesUsernameSlugPullrequestsService service;

    _2_0RepositoriesUsernameSlugPullrequestsController(_2_0RepositoriesUsernameSlugPullrequestsService service) {
        this.service = service;
    }

    @GetMapping("/2.0/repositories/{username}/{slug}/pullrequests")
    @NotNull List<Pullrequest> handleGetPullRequestsByRepository(@PathVariable @NotNull String username, @PathVariable @NotNull String slug, @RequestParam(required=false) @NotNull String state) {
        return this.service.getPullRequestsByRepository(username, slug, state);
    }

}
