#pragma once
// Choosing the window system before the application object exists.

namespace zorvel {

// Without DISPLAY and WAYLAND_DISPLAY, and unless QT_QPA_PLATFORM says
// otherwise, the program runs on Qt's "offscreen" platform: unattended runs
// need no display at all.
void SelectDisplayPlatform();

}  // namespace zorvel
