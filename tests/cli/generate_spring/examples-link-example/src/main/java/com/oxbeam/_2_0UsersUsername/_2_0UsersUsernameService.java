package com.oxbeam._2_0UsersUsername;

import com.oxbeam.shared.dto.User;
import jakarta.validation.constraints.NotNull;
import org.springframework.stereotype.Service;
import org.springframework.web.bind.annotation.PathVariable;

@Service
public interface _2_0UsersUsernameService {

    User getUserByName(@NotNull String username);

}
