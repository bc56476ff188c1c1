// Defines one global integer set to zero and nothing else.
int oxbeamNumberPlaceholder = 0;
