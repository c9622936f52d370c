// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Choosing the window system before the application object exists.

namespace zorvel {

// Without DISPLAY and WAYLAND_DISPLAY, and unless QT_QPA_PLATFORM says
// otherwise, the program runs on Qt's "offscreen" platform: unattended runs
// need no display at all. True when windows can be shown: the platform is
// not "offscreen".
bool SelectDisplayPlatform();

// While it lives, Qt's warning that XDG_RUNTIME_DIR is not set is dropped:
// a Gui application started outside a desktop session (cron, ssh) prints it
// on standard error, where unattended runs keep only their own messages.
// Every other message goes out as before.
class QuietApplicationStart {
  public:
    QuietApplicationStart();
    ~QuietApplicationStart();
    QuietApplicationStart(const QuietApplicationStart&) = delete;
    QuietApplicationStart& operator=(const QuietApplicationStart&) = delete;
};

}  // namespace zorvel
