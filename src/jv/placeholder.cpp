// Defines one global integer that starts at zero, nothing else.
int oxbeamJvPlaceholder = 0;
