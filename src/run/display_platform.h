#pragma once
// Choosing the window system before the application object exists.

namespace zorvel {

// Without DISPLAY and WAYLAND_DISPLAY, and unless QT_QPA_PLATFORM says
// otherwise, the program runs on Qt's "offscreen" platform: unattended runs
// need no display at all. True when windows can be shown: the platform is
// not "offscreen".
bool SelectDisplayPlatform();

}  // namespace zorvel
