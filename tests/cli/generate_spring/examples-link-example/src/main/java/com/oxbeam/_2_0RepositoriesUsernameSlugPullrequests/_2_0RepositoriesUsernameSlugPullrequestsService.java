package com.oxbeam._2_0RepositoriesUsernameSlugPullrequests;

import com.oxbeam.shared.dto.Pullrequest;
import jakarta.validation.constraints.NotNull;
import java.util.List;
import org.springframework.stereotype.Service;
import org.springframework.web.bind.annotation.PathVariable;
import org.springframework.web.bind.annotation.RequestParam;

@Service
public interface _2_0RepositoriesUsernameSlugPullrequestsService {

    List<Pullrequest> getPullRequestsByRepository(@NotNull String username, @NotNull String slug, @NotNull String state);

}
