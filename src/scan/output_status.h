// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the output of a listing is doing: fine, or failed with the reason the
// user is told. The first failure is kept; what follows from it adds nothing.
// Notices are what the user should know of an output that did not fail
// (a paused printer, a margin moved), each told once.

#include <QString>
#include <QStringList>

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
    const QStringList& Notices() const { return notices_; }
    void Notify(const QString& notice) {
        if (!notices_.contains(notice))
            notices_.append(notice);
    }
    void Clear() {
        failed_ = false;
        reason_.clear();
        notices_.clear();
    }

  private:
    bool failed_ = false;
    QString reason_;
    QStringList notices_;
};

}  // namespace zorvel
