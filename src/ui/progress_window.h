// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window a listing run shows while it works: the folder being read, a
// bar of 100 and Cancel. It disables the main window for the run.

#include <QDialog>
#include <QElapsedTimer>

#include "scan/cancel_token.h"
#include "scan/progress_view.h"
#include "settings/language.h"
#include "ui/user_dialogs.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace zorvel {

class frmProgress final : public QDialog, public ProgressView {
  public:
    // mainWindow is disabled while the run lasts; Cancel requests cancel
    // once the user confirms it.
    frmProgress(QWidget* mainWindow, CancelToken& cancel, const MessageTable& messages,
                UserDialogs& dialogs);

    void RunStarted() override;
    void RunFinished() override;
    void ShowFolder(const QString& path) override;
    void SetProgress(std::int32_t units) override;
    void ShowWithinFolder(std::int32_t units) override;
    void ProcessEvents() override;
    void KeepAlive() override;
    // A second line tells how far the hashing is; once the walk is done,
    // the bar shows the bytes hashed.
    void ShowHashing(const HashingProgress& hashing) override;

  protected:
    // Closing the window by its frame counts as Cancel.
    void closeEvent(QCloseEvent* event) override;
    // Escape counts as Cancel, question and all, instead of closing the
    // window behind the run's back.
    void reject() override { cmdCancel_Click(); }

  private:
    // How long the window may go without handling its events inside a folder.
    static constexpr qint64 kKeepAliveMilliseconds = 10;

    void cmdCancel_Click();

    QWidget* mainWindow_;
    CancelToken& cancelRequest_;
    const MessageTable& messages_;
    UserDialogs& dialogs_;
    QLabel* label_;
    QLabel* hashing_;
    QProgressBar* bar_;
    QPushButton* cancel_;
    QElapsedTimer sinceEvents_;
    BarUnits units_;
    bool finished_ = false;
};

}  // namespace zorvel
