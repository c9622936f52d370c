// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The progress of an unattended run on a terminal.

#include <unistd.h>

#include <QString>
#include <cstdint>
#include <functional>

#include "scan/progress_view.h"

namespace zorvel {

// Milliseconds of a clock that never goes back.
using MonotonicClock = std::function<std::int64_t()>;
std::int64_t SteadyMilliseconds();

// One line on the terminal: the percentage done and the folder being
// entered, cut to the terminal's width, redrawn at most ten times a second
// and cleared when the run ends. Shows nothing when fd is no terminal.
class TerminalProgress final : public ProgressView {
  public:
    // startText is shown until the first folder.
    explicit TerminalProgress(QString startText, int fd = STDERR_FILENO,
                              MonotonicClock clock = SteadyMilliseconds);

    void RunStarted() override;
    void RunFinished() override;
    void ShowFolder(const QString& path) override;
    void SetProgress(std::int32_t units) override;
    void ShowWithinFolder(std::int32_t units) override;
    void ProcessEvents() override;
    void KeepAlive() override;
    // Once the walk is done the line tells how far the hashing is, in the
    // words text gives it, and the percentage is the bytes hashed.
    void ShowHashing(const HashingProgress& hashing) override;
    void SetHashingText(std::function<QString(const HashingProgress&)> text) {
        hashingText_ = std::move(text);
    }

  private:
    static constexpr std::int64_t kRedrawInterval = 100;

    // Draws the line now when force is set or the last drawing is old enough.
    void Redraw(bool force);
    int Columns() const;
    void Put(const QString& text) const;

    QString startText_;
    int fd_;
    MonotonicClock clock_;
    bool terminal_;
    BarUnits units_;
    std::int32_t percent_ = 0;
    QString folder_;
    std::function<QString(const HashingProgress&)> hashingText_;
    qsizetype shownLength_ = 0;
    bool drawn_ = false;
    bool pending_ = false;
    std::int64_t lastDrawn_ = 0;
};

}  // namespace zorvel
