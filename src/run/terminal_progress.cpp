// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/terminal_progress.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <chrono>

#include "scan/hashing_text.h"
#include "scan/shorten_path.h"
#include "util/path_bytes.h"
#include "util/text.h"

namespace zorvel {

namespace {

// Keeps one line on a terminal current by rewriting it in place after a carriage return. The run's
// callbacks store a percentage and a text, then call Redraw, which draws them or, too soon after
// the last drawing, marks them as pending for ProcessEvents. RunStarted resets the bar units and
// draws at once; RunFinished blanks the line and forgets it, so that the next run starts clean.
constexpr int kDefaultColumns = 80;

// Names are shown as they are, but no control character reaches the
// terminal: a file name could otherwise move the cursor or retitle the window.
QString Printable(const QString& text) {
    QString result = PathForDisplay(text);
    for (QChar& c : result) {
        const char16_t u = c.unicode();
        // One "?" replaces one character, so the length stays the same: an escape (0x1B) or a line
        // break in a name becomes "?".
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            c = u'?';
    }
    return result;
}

}  // namespace

std::int64_t SteadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

TerminalProgress::TerminalProgress(QString startText, int fd, MonotonicClock clock)
    : startText_(std::move(startText)),
      fd_(fd),
      clock_(std::move(clock)),
      terminal_(isatty(fd) == 1) {}

void TerminalProgress::RunStarted() {
    units_.Reset();
    percent_ = 0;
    folder_ = startText_;
    Redraw(true);
}

void TerminalProgress::RunFinished() {
    // As many spaces as the last line had characters wipe it, and the second return leaves the
    // cursor at the left edge.
    if (terminal_ && drawn_)
        Put(u'\r' + QString(shownLength_, u' ') + u'\r');
    shownLength_ = 0;
    drawn_ = false;
    pending_ = false;
}

void TerminalProgress::ShowFolder(const QString& path) {
    folder_ = path;
    Redraw(false);
}

void TerminalProgress::SetProgress(std::int32_t units) {
    // The whole percents of the units so far; the bar stays at its end when
    // the shares add up to more.
    units_.Add(units);
    percent_ = static_cast<std::int32_t>(units_.Shown(100));
    Redraw(false);
}

void TerminalProgress::ShowWithinFolder(std::int32_t units) {
    units_.ShowWithinFolder(units);
    percent_ = static_cast<std::int32_t>(units_.Shown(100));
    Redraw(false);
}

void TerminalProgress::ProcessEvents() {
    // Without this, a change held back by the interval would stay unseen until the next one.
    if (pending_)
        Redraw(false);
}

void TerminalProgress::KeepAlive() {
    ProcessEvents();
}

void TerminalProgress::ShowHashing(const HashingProgress& hashing) {
    // Until the walk is done the percentage and folder belong to the walk; calling an empty
    // hashingText_ would throw.
    if (!hashing.walkDone || !hashingText_)
        return;
    percent_ = static_cast<std::int32_t>(HashedShare(hashing, 100));
    folder_ = hashingText_(hashing);
    Redraw(false);
}

void TerminalProgress::Redraw(bool force) {
    if (!terminal_)
        return;
    const std::int64_t now = clock_();
    // Drawn at 1000, a call at 1060 only sets pending_; one at 1100 draws.
    if (!force && drawn_ && now - lastDrawn_ < kRedrawInterval) {
        pending_ = true;
        return;
    }
    const QString prefix = QStringLiteral("%1% ").arg(percent_, 3);
    // The line stays off the last column, so that the terminal never wraps it.
    const qsizetype room = std::max<qsizetype>(Columns() - 1 - prefix.size(), 1);
    const QString folder = LeftChars(
        ShortenPath(Printable(folder_), static_cast<double>(room + 1), CharacterMeasure()), room);
    const QString line = prefix + folder;
    const qsizetype length = CharCount(line);
    // The spaces cover what a longer line left behind: after 60 characters, a line of 45 gets 15.
    Put(u'\r' + line + QString(std::max<qsizetype>(shownLength_ - length, 0), u' '));
    shownLength_ = length;
    drawn_ = true;
    pending_ = false;
    lastDrawn_ = now;
}

int TerminalProgress::Columns() const {
    struct winsize size {};
    // Asked at each drawing, so a resized terminal is followed; a reported width of 0 falls back
    // to the default.
    if (ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return kDefaultColumns;
}

void TerminalProgress::Put(const QString& text) const {
    const QByteArray bytes = text.toUtf8();
    qsizetype done = 0;
    // A write may take only part of the bytes; an error drops the rest.
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(fd_, bytes.constData() + done, static_cast<std::size_t>(bytes.size() - done));
        if (n <= 0)
            return;
        done += n;
    }
}

}  // namespace zorvel
