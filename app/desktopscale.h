#pragma once

// Sets the toolkit up to scale the whole window by the factor the desktop
// announces (125 % gives 1.25). Must run before the application object exists.
void setUpDesktopScaling(int argc, char *argv[]);
