// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/progress_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "output/output_texts.h"
#include "scan/hashing_text.h"
#include "scan/shorten_path.h"
#include "settings/message_ids.h"
#include "ui/accessible_names.h"
#include "ui/font_measure.h"
#include "ui/mnemonics.h"

namespace zorvel {

namespace {

// The label shows one shortened path in this width.
constexpr int kLabelWidth = 320;

}  // namespace

// The window has no Qt parent: mainWindow does not delete it, and disabling mainWindow leaves its
// Cancel button usable. The cancel token, messages and dialogs are held by reference and must
// outlive the window.
frmProgress::frmProgress(QWidget* mainWindow, CancelToken& cancel, const MessageTable& messages,
                         UserDialogs& dialogs)
    : QDialog(nullptr,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      mainWindow_(mainWindow),
      cancelRequest_(cancel),
      messages_(messages),
      dialogs_(dialogs),
      label_(new QLabel),
      hashing_(new QLabel),
      bar_(new QProgressBar),
      cancel_(new QPushButton) {
    setObjectName(QStringLiteral("frmProgress"));
    setWindowTitle(DialogTitle(messages_.msg(kMsgProgressTitle)));
    label_->setObjectName(QStringLiteral("lblProgress"));
    bar_->setObjectName(QStringLiteral("ProgressBar"));
    cancel_->setObjectName(QStringLiteral("cmdCancel"));
    label_->setFixedWidth(kLabelWidth);
    hashing_->setObjectName(QStringLiteral("lblHashing"));
    hashing_->setFixedWidth(kLabelWidth);
    hashing_->setWordWrap(true);
    hashing_->hide();
    label_->setText(messages_.msg(kMsgScanning));
    // Alt and a letter reach Cancel, whichever the language gives it.
    QSet<QChar> taken;
    cancel_->setText(WithFreeMnemonic(messages_.msg(kMsgCancel), taken));
    NameForReaders(bar_, messages_.msg(kMsgProgressBar));
    bar_->setRange(0, 100);
    bar_->setValue(0);
    // Push buttons in a QDialog are auto-default, so without this Enter could press Cancel.
    cancel_->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addWidget(hashing_);
    layout->addWidget(bar_);
    layout->addWidget(cancel_, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cancel_, &QPushButton::clicked, this, &frmProgress::cmdCancel_Click);
}

// Sets the window back to an empty bar, so it can serve another run. With finished_ false, closing
// it asks about cancelling.
void frmProgress::RunStarted() {
    finished_ = false;
    units_.Reset();
    bar_->setValue(0);
    hashing_->hide();
    adjustSize();
    const QRect over = mainWindow_ != nullptr && mainWindow_->isVisible()
                           ? mainWindow_->frameGeometry()
                           : screen()->availableGeometry();
    move(over.center() - rect().center());
    show();
    if (mainWindow_ != nullptr) {
        mainWindow_->setCursor(Qt::WaitCursor);
        mainWindow_->setEnabled(false);
    }
    // KeepAlive reads this timer, so it must be running before the first call.
    sinceEvents_.start();
}

void frmProgress::RunFinished() {
    // Must be set before close(), because closeEvent would otherwise refuse to close and ask the
    // cancel question.
    finished_ = true;
    if (mainWindow_ != nullptr) {
        mainWindow_->unsetCursor();
        mainWindow_->setEnabled(true);
    }
    close();
}

void frmProgress::ShowFolder(const QString& path) {
    const double width = label_->contentsRect().width();
    // A control character in a name would break the one-line label.
    label_->setText(ShortenPath(ListingText(path), width, FontMeasure(label_->font())));
}

void frmProgress::SetProgress(std::int32_t units) {
    units_.Add(units);
    bar_->setValue(static_cast<int>(units_.Shown(bar_->maximum())));
}

void frmProgress::ShowWithinFolder(std::int32_t units) {
    units_.ShowWithinFolder(units);
    bar_->setValue(static_cast<int>(units_.Shown(bar_->maximum())));
}

void frmProgress::ShowHashing(const HashingProgress& hashing) {
    hashing_->setText(HashingProgressText(hashing, messages_, SizeFormatter(messages_, locale())));
    // The window is resized only when the line first appears; later calls just replace its text.
    if (hashing_->isHidden()) {
        hashing_->show();
        adjustSize();
    }
    // Until the walk is done the bar belongs to SetProgress and ShowWithinFolder.
    if (!hashing.walkDone)
        return;
    bar_->setValue(static_cast<int>(HashedShare(hashing, bar_->maximum())));
    // Once every folder is read, the first file still being hashed.
    if (!hashing.file.isEmpty())
        ShowFolder(hashing.file);
}

// A click on Cancel is handled inside this call, so the question is asked and answered before the
// run goes on. The timer restarts afterwards, so time spent on events does not count towards the
// next interval.
void frmProgress::ProcessEvents() {
    QCoreApplication::processEvents();
    sinceEvents_.start();
}

// Cheap enough to call often: 4 ms after the last handling it does nothing, from 10 ms on it
// handles events.
void frmProgress::KeepAlive() {
    if (sinceEvents_.elapsed() >= kKeepAliveMilliseconds)
        ProcessEvents();
}

void frmProgress::closeEvent(QCloseEvent* event) {
    if (finished_) {
        event->accept();
        return;
    }
    // The window stays open even when the user confirms; it goes when the run calls RunFinished.
    event->ignore();
    cmdCancel_Click();
}

// Reached from the button, Escape and the window frame. It only sets the request in the token, and
// once that is set the question is not asked again.
void frmProgress::cmdCancel_Click() {
    if (cancelRequest_.Requested())
        return;
    if (dialogs_.AskYesNo(this, messages_.msg(kMsgCancelQuestion)))
        cancelRequest_.Request();
}

}  // namespace zorvel
