// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the output of a listing is doing: fine, or failed with the reason the
// user is told. The first failure is kept; what follows from it adds nothing.

#include <QString>

namespace zorvel {

class OutputStatus {
  public:
    bool Failed() const { return failed_; }
    const QString& Reason() const { return reason_; }

    void Fail(const QString& reason) {
        if (failed_)
            return;
        failed_ = true;
        reason_ = reason;
    }
    void Clear() {
        failed_ = false;
        reason_.clear();
    }

  private:
    bool failed_ = false;
    QString reason_;
};

}  // namespace zorvel
