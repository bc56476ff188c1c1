// Defines a single global integer, initialised to zero, and no functions.
int oxbeamFoundationPlaceholder = 0;
