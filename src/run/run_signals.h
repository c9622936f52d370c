// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The signals that may end a listing run, caught while it lasts so that the
// run ends in order: no temporary file is left beside the output file.

#include <signal.h>

#include <array>

#include "scan/cancel_token.h"

namespace zorvel {

// While it lives, SIGINT (Ctrl+C), SIGTERM and SIGHUP only raise flags,
// which Poll turns into a cancel request. SIGINT is the user's Cancel: what
// was written is kept. SIGTERM and SIGHUP end the run as failed: the new
// listing is dropped and an earlier file of the same name stays as it was.
// A second signal of the same kind ends the program at once, as without it;
// a signal that was ignored when the run began (nohup) stays ignored. One at
// a time.
class RunSignals {
  public:
    RunSignals();
    ~RunSignals();
    RunSignals(const RunSignals&) = delete;
    RunSignals& operator=(const RunSignals&) = delete;

    // Requests cancel when one of the signals has come.
    void Poll(CancelToken& cancel) const;
    bool Interrupted() const;
    // The SIGTERM or SIGHUP that came, or 0.
    int Ending() const;
    // Puts the handlers back as they were and sends the ending signal again,
    // so that whoever started the program sees it end by that signal.
    void EndProgram();

  private:
    void Restore();

    static constexpr std::array<int, 3> kCaught{SIGINT, SIGTERM, SIGHUP};
    std::array<struct sigaction, 3> previous_{};
    std::array<bool, 3> installed_{};
};

}  // namespace zorvel
