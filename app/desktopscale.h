#pragma once

// Sets the toolkit up to scale the whole window by the factor the desktop
// announces (125 % gives 1.25). Must run before the application object exists.
void setUpDesktopScaling(int argc, char *argv[]);

// Takes the scale factor that fits the window to the screen back out of the
// environment once the toolkit has read it, so that a program the window
// starts (a file manager) is scaled as the desktop says. Call right after the
// application object exists.
void forgetFittedScale();
