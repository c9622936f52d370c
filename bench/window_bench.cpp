// SPDX-License-Identifier: GPL-3.0-or-later
// Prints how long the progress window can go without handling its events
// during a run over one very large folder: the longest gap between two
// chances the run gives it, next to the whole run's time.
//
// Usage: window_bench [--files N] [--order 1..5]
// The folder is made in a temporary folder and removed at the end. Runs on
// the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "run/listing_outputs.h"
#include "run/run_listing.h"
#include "ui/progress_window.h"
#include "ui/user_dialogs.h"

namespace {

using namespace zorvel;

// Passes every call on to the real progress window and notes the longest
// time between two calls that let it handle its events.
class GapRecorder final : public ProgressView {
  public:
    explicit GapRecorder(ProgressView& window) : window_(window) {}

    void RunStarted() override {
        window_.RunStarted();
        since_.start();
    }
    void RunFinished() override {
        // The stretch after the last chance: closing the listing file, which
        // puts it on disk.
        finishing = since_.elapsed();
        window_.RunFinished();
    }
    void ShowFolder(const QString& path) override { window_.ShowFolder(path); }
    void SetProgress(std::int32_t units) override { window_.SetProgress(units); }
    void ProcessEvents() override {
        Note();
        window_.ProcessEvents();
    }
    void KeepAlive() override {
        Note();
        window_.KeepAlive();
    }

    qint64 longestGap = 0;
    long chances = 0;
    qint64 finishing = 0;

  private:
    void Note() {
        longestGap = std::max(longestGap, since_.restart());
        ++chances;
    }

    ProgressView& window_;
    QElapsedTimer since_;
};

void MakeFlatFolder(const QString& folder, int files) {
    for (int i = 0; i < files; ++i) {
        QFile file(folder + QStringLiteral("/file-%1.txt").arg(i, 6, 10, QChar(u'0')));
        if (!file.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot make %s\n", qPrintable(file.fileName()));
            std::exit(1);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    int files = 100000;
    int order = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--files")
            files = std::max(1, std::atoi(argv[i + 1]));
        else if (key == "--order")
            order = std::clamp(std::atoi(argv[i + 1]), 1, 5);
    }

    QTemporaryDir work;
    const QString folder = work.path() + QStringLiteral("/flat");
    QDir().mkpath(folder);
    MakeFlatFolder(folder, files);

    Settings settings;
    settings.Path = folder;
    settings.Format = ListFormat::NoSubdirectories;
    settings.OrderBy = static_cast<SortOrder>(order);
    MessageTable messages;
    ListingTarget target;
    target.Kind = OutputKind::FixedText;
    target.OutputFileName = work.path() + QStringLiteral("/listing.txt");
    PlatformDialogs dialogs;
    CancelToken cancel;
    frmProgress window(nullptr, cancel, messages, dialogs);
    GapRecorder recorder(window);
    ListingData listing;
    OutputContext context{settings, messages, listing, target};
    context.keepAlive = [&recorder] { recorder.KeepAlive(); };
    ListingOutputs outputs(context, nullptr);

    QElapsedTimer whole;
    whole.start();
    const RunOutcome outcome =
        RunListing(ListingJob{settings, messages, listing, outputs.Sink(), recorder, cancel})
            .outcome;
    const qint64 total = whole.elapsed();
    std::printf(
        "folder of %d files, order %d: run %lld ms, %ld chances to handle events, "
        "longest gap %lld ms while reading, sorting and writing, %lld ms to close the file "
        "after the last chance%s\n",
        files, order, static_cast<long long>(total), recorder.chances,
        static_cast<long long>(recorder.longestGap), static_cast<long long>(recorder.finishing),
        outcome == RunOutcome::Done ? "" : " (the run did not complete)");
    return outcome == RunOutcome::Done ? 0 : 1;
}
