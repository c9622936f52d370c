// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a walk shows while it works, and where the user's Cancel gets in.

#include <QString>
#include <cstddef>
#include <cstdint>

namespace zorvel {

// A run's walk shares out a bar of this many units: each folder's share is
// split among its subfolders, and with a bar of only 100 the folders of an
// ordinary tree (20 folders of 10 of 1,000 files) each got a share that
// rounds to none, so that the bar sat at 0 % for the whole run.
inline constexpr std::int32_t kProgressUnits = 1'000'000'000;

class ProgressView {
  public:
    virtual ~ProgressView() = default;

    // A run begins and ends: a window opens and closes, a terminal line is
    // started and cleared.
    virtual void RunStarted() {}
    virtual void RunFinished() {}

    // The folder being entered; the view shortens it to fit its label.
    virtual void ShowFolder(const QString& path) = 0;
    // Adds units to a bar of kProgressUnits (a walk of 100 units, as tests
    // use, shows a hundredth of it); a bar past its end stays at the end.
    virtual void SetProgress(std::int32_t units) = 0;
    // Lets pending window events run (a Cancel click takes effect here).
    virtual void ProcessEvents() = 0;
    // Called every few hundred entries inside a folder, so that a view can
    // keep its window responsive in very large folders.
    virtual void KeepAlive() {}
};

// Entries read or lines written between two KeepAlive calls in a long loop.
inline constexpr std::size_t kKeepAliveInterval = 256;

// Counts one more step of a long loop in steps and lets progress keep its
// window alive at every interval.
inline void KeepAliveStep(std::size_t& steps, ProgressView& progress) {
    if (++steps % kKeepAliveInterval == 0)
        progress.KeepAlive();
}

// A view that shows nothing, for runs without a window or terminal.
class SilentProgress final : public ProgressView {
  public:
    void ShowFolder(const QString&) override {}
    void SetProgress(std::int32_t) override {}
    void ProcessEvents() override {}
};

}  // namespace zorvel
