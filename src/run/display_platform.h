// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Choosing the window system before the application object exists.

#include <QString>

namespace zorvel {

// Without DISPLAY and WAYLAND_DISPLAY, and unless QT_QPA_PLATFORM says
// otherwise, the program runs on Qt's "offscreen" platform: unattended runs
// need no display at all. With one of them, and no QT_QPA_PLATFORM, the
// window system is tried first and "offscreen" after it, so that a display
// that cannot be reached (a stale DISPLAY in a cron job) does not end the
// program. True when windows are wanted: the platform is not "offscreen".
bool SelectDisplayPlatform();

// Once the application object exists: true when windows can be shown, that
// is the platform is not "offscreen".
bool WindowsAvailable();

// The display named in the environment, as the user would recognise it:
// DISPLAY, else WAYLAND_DISPLAY.
QString NamedDisplay();

// While it lives, Qt's warning that XDG_RUNTIME_DIR is not set is dropped:
// a Gui application started outside a desktop session (cron, ssh) prints it
// on standard error, where unattended runs keep only their own messages.
// So are the platform's warnings when the window system could not be
// reached and "offscreen" was used instead; the program says so in its own
// words where it matters. Every other message goes out as before.
class QuietApplicationStart {
  public:
    QuietApplicationStart();
    ~QuietApplicationStart();
    QuietApplicationStart(const QuietApplicationStart&) = delete;
    QuietApplicationStart& operator=(const QuietApplicationStart&) = delete;
};

}  // namespace zorvel
