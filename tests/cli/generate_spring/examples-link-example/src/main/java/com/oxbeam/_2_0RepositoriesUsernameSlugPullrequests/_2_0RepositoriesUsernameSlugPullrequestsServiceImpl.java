package com.oxbeam._2_0RepositoriesUsernameSlugPullrequests;

import com.oxbeam.shared.dto.Pullrequest;
import jakarta.validation.constraints.NotNull;
import java.util.List;
import org.springframework.stereotype.Service;
import org.springframework.web.bind.annotation.PathVariable;
import org.springframework.web.bind.annotation.RequestParam;

@Service
public class _2_0RepositoriesUsernameSlugPullrequestsServiceImpl implements _2_0RepositoriesUsernameSlugPullrequestsService {

    @Override
    public List<Pullrequest> getPullRequestsByRepository(@NotNull String username, @NotNull String slug, @NotNull String state) {
        return List.of();
    }

}
