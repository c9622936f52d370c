// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user's request to stop a run. The progress view sets it (Cancel in the
// progress window, Ctrl+C on a terminal); the walk and the run driver check
// it and stop.

namespace zorvel {

class CancelToken {
  public:
    void Request() { requested_ = true; }
    bool Requested() const { return requested_; }
    // A new run starts without a request.
    void Reset() { requested_ = false; }

  private:
    bool requested_ = false;
};

}  // namespace zorvel
