// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The viewer of a Screen listing: found before the listing is made, started
// in a session of its own without a shell, and watched for a moment so that
// a viewer that fails at once (a handler that needs a terminal, a program
// that refuses the file) is not taken for one that shows the listing.

#include <sys/types.h>

#include <QString>
#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <optional>

#include "settings/language.h"

namespace zorvel {

enum class ViewerProblem { NotFound, NotAProgram };

// The program that the TextViewer setting names: a name with a "/" as the
// path it gives, any other name searched for in $PATH as a program start
// would. Nothing, with the problem in *problem, when it names no executable
// regular file.
std::optional<QString> FindViewerProgram(const QString& viewer, ViewerProblem* problem);

// The message for a viewer that cannot be used, naming it; no listing is
// made then.
QString ViewerProblemText(const MessageTable& messages, ViewerProblem problem,
                          const QString& viewer);

// How a watched viewer ended.
struct ViewerEnd {
    int exitStatus = 0;  // when it exited
    int signal = 0;      // when a signal ended it; exitStatus is then 0
    QString errors;      // what it wrote on standard error, trimmed
};

// The message for a viewer that failed at once: the reason and the listing
// file, which is kept so that the user can open it by other means.
QString ViewerFailedText(const MessageTable& messages, const QString& viewer, const QString& file,
                         const ViewerEnd& end);

// How long after its start a viewer's failure counts as not showing the
// listing; a viewer that is still running then, or has exited with status
// 0, is taken to show it.
inline constexpr std::chrono::milliseconds kViewerFailureWindow{3000};

// The viewers started by one window, each watched through the event loop of
// the thread that starts it; tell gets the message of one that fails within
// the window. A viewer outlives its watch, and the program: nothing here
// ever ends one.
class ViewerLaunches {
  public:
    explicit ViewerLaunches(std::function<void(const QString& text)> tell,
                            std::chrono::milliseconds window = kViewerFailureWindow);
    ~ViewerLaunches();
    ViewerLaunches(const ViewerLaunches&) = delete;
    ViewerLaunches& operator=(const ViewerLaunches&) = delete;

    // Starts program (from FindViewerProgram) with file as its one argument;
    // viewer is the setting as the user wrote it, for the message. False,
    // with the system's reason in *reason, when it could not be started.
    bool Start(const QString& program, const QString& viewer, const QString& file,
               const MessageTable& messages, QString* reason);

    // Viewers still watched: started and not yet ended.
    std::size_t Watched() const { return watches_.size(); }

  private:
    class Watch;
    void Ended(Watch* watch);

    std::function<void(const QString&)> tell_;
    std::chrono::milliseconds window_;
    std::list<std::unique_ptr<Watch>> watches_;
};

}  // namespace zorvel
