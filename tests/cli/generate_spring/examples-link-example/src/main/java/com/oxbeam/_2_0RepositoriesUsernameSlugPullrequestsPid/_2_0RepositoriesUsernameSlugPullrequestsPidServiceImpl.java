package com.oxbeam._2_0RepositoriesUsernameSlugPullrequestsPid;

import com.oxbeam.shared.dto.Pullrequest;
import jakarta.validation.constraints.NotNull;
import org.springframework.stereotype.Service;
import org.springframework.web.bind.annotation.PathVariable;

@Service
public class _2_0RepositoriesUsernameSlugPullrequestsPidServiceImpl implements _2_0RepositoriesUsernameSlugPullrequestsPidService {

    @Override
    public Pullrequest getPullRequestsById(@NotNull String username, @NotNull String slug, @NotNull String pid) {
        return new Pullrequest();
    }

}
