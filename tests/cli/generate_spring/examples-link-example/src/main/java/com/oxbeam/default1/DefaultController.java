package com.oxbeam.default1;

import com.oxbeam.shared.dto.Pullrequest;
import com.oxbeam.shared.dto.Repository;
import com.oxbeam.shared.dto.User;
import jakarta.validation.constraints.NotNull;
import java.util.List;
import org.springframework.http.HttpStatus;
import org.springframework.web.bind.annotation.GetMapping;
import org.springframework.web.bind.annotation.PathVariable;
import org.springframework.web.bind.annotation.PostMapping;
import org.springframework.web.bind.annotation.RequestParam;
import org.springframework.web.bind.annotation.ResponseStatus;
import org.springframework.web.bind.annotation.RestController;

@RestController
class DefaultController {

    private final DefaultService service;

    DefaultController(DefaultService service) {
        this.service = service;
    }

    @GetMapping("/2.0/repositories/{username}")
    List<Repository> handleGetRepositoriesByOwner(@PathVariable @NotNull String username) {
        return this.service.getRepositoriesByOwner(username);
    }

    @GetMapping("/2.0/repositories/{username}/{slug}")
    Repository handleGetRepository(@PathVariable @NotNull String username, @PathVariable @NotNull String slug) {
        return this.service.getRepository(username, slug);
    }

    @GetMapping("/2.0/repositories/{username}/{slug}/pullrequests")
    List<Pullrequest> handleGetPullRequestsByRepository(@PathVariable @NotNull String username, @PathVariable @NotNull String slug, @RequestParam(required=false) String state) {
        return this.service.getPullRequestsByRepository(username, slug, state);
    }

    @GetMapping("/2.0/repositories/{username}/{slug}/pullrequests/{pid}")
    Pullrequest handleGetPullRequestsById(@PathVariable @NotNull String username, @PathVariable @NotNull String slug, @PathVariable @NotNull String pid) {
        return this.service.getPullRequestsById(username, slug, pid);
    }

    @PostMapping("/2.0/repositories/{username}/{slug}/pullrequests/{pid}/merge")
    @ResponseStatus(HttpStatus.NO_CONTENT)
    void handleMergePullRequest(@PathVariable @NotNull String username, @PathVariable @NotNull String slug, @PathVariable @NotNull String pid) {
        this.service.mergePullRequest(username, slug, pid);
    }

    @GetMapping("/2.0/users/{username}")
    User handleGetUserByName(@PathVariable @NotNull String username) {
        return this.service.getUserByName(username);
    }

}
