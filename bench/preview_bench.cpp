// SPDX-License-Identifier: GPL-3.0-or-later
// Prints how long the print preview of a long listing takes: drawing its
// pages into the PDF, opening the window on them, the first page on screen
// and every page drawn once, next to the PDF's size per page and the longest
// time the progress window went without handling its events.
//
// Usage: preview_bench [--files N]
// One folder of N files (16,800 by default: about 300 pages) is made in a
// temporary folder and removed at the end. The pages are laid out for the
// default queue of a private CUPS spooler that the benchmark starts and
// stops, so no system printer is used. Runs on the offscreen platform
// unless QT_QPA_PLATFORM says otherwise.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPdfDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ui/preview_window.h"
#include "ui/progress_window.h"
#include "ui/user_dialogs.h"

namespace {

using namespace zorvel;

// Passes every call on to the real progress window and notes the longest
// time between two chances to handle events.
class GapRecorder final : public ProgressView {
  public:
    explicit GapRecorder(std::unique_ptr<ProgressView> window) : window_(std::move(window)) {}

    void RunStarted() override {
        window_->RunStarted();
        since_.start();
    }
    void RunFinished() override { window_->RunFinished(); }
    void ShowFolder(const QString& path) override { window_->ShowFolder(path); }
    void SetProgress(std::int32_t units) override { window_->SetProgress(units); }
    void ProcessEvents() override {
        Note();
        window_->ProcessEvents();
    }
    void KeepAlive() override {
        Note();
        window_->KeepAlive();
    }

    static inline qint64 longestGap = 0;

  private:
    void Note() { longestGap = std::max(longestGap, since_.restart()); }

    std::unique_ptr<ProgressView> window_;
    QElapsedTimer since_;
};

[[noreturn]] void Die(const char* what) {
    std::fprintf(stderr, "preview_bench: %s\n", what);
    std::exit(1);
}

void MakeFlatFolder(const QString& folder, int files) {
    for (int i = 0; i < files; ++i) {
        QFile file(folder + QStringLiteral("/file-%1.txt").arg(i, 6, 10, QChar(u'0')));
        if (!file.open(QIODevice::WriteOnly))
            Die("cannot make the folder's files");
    }
}

// The private spooler's start or stop; CUPS_SERVER names it from then on.
void Spooler(const char* action, const QString& folder) {
    if (QProcess::execute(QStringLiteral(ZORVEL_PRIVATE_CUPS),
                          {QString::fromLatin1(action), folder}) != 0)
        Die("the private spooler did not start or stop");
    qputenv("CUPS_SERVER", QFile::encodeName(folder + QStringLiteral("/cups.sock")));
}

// Scripted answers: nobody is there to confirm a Cancel.
class NoDialogs final : public UserDialogs {
  public:
    void ShowMessage(QWidget*, MessageKind, const QString& text) override {
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }
    void ShowDetails(QWidget*, MessageKind, const QString& text, const QStringList&) override {
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }
    bool AskYesNo(QWidget*, const QString&) override { return false; }
    std::optional<QString> ChooseFolder(QWidget*, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<FileDialogAnswer> OpenFile(QWidget*, const FileDialogRequest&) override {
        return std::nullopt;
    }
    std::optional<FileDialogAnswer> SaveFile(QWidget*, const FileDialogRequest&) override {
        return std::nullopt;
    }
    Answer AskYesNoCancel(QWidget*, const QString&) override { return Answer::Cancel; }
    std::optional<QFont> ChooseFont(QWidget*, const QFont&) override { return std::nullopt; }
    int AskChoice(QWidget*, const QString&, const QStringList& buttons) override {
        return static_cast<int>(buttons.size()) - 1;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    int files = 16800;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--files")
            files = std::max(1, std::atoi(argv[i + 1]));
    }

    QTemporaryDir work;
    const QString folder = work.path() + QStringLiteral("/flat");
    QDir().mkpath(folder);
    MakeFlatFolder(folder, files);
    const QString spooler = work.path() + QStringLiteral("/spooler");
    Spooler("start", spooler);

    Settings settings;
    const LanguageTexts language = LoadLanguage(settings, QStringLiteral(ZORVEL_DATA_DIR));
    settings.Path = folder;
    settings.Format = ListFormat::NoSubdirectories;
    ListingTarget target;
    NoDialogs dialogs;
    StreamMessages reporter(stderr);

    QElapsedTimer clock;
    clock.start();
    ListingEnd end = ListingEnd::NotStarted;
    std::optional<PreviewPages> pages = MakePreviewPages(
        PreviewRequest{settings, language.messages, target, true,
                       [&](CancelToken& cancel) {
                           return std::make_unique<GapRecorder>(std::make_unique<frmProgress>(
                               nullptr, cancel, language.messages, dialogs));
                       },
                       reporter},
        &end);
    const qint64 drawn = clock.elapsed();
    if (!pages)
        Die("the pages were not made");
    const QString pdf = pages->PdfPath();
    const qint64 bytes = QFileInfo(pdf).size();

    // The window as the main window opens it; its view draws the page
    // shown in a thread of its own, so the first page is timed apart, at the
    // size the view shows it, from a document of the same file.
    frmPreview window(PreviewWindowSetup{settings, language.messages, dialogs, [] {}, work.path()},
                      std::move(*pages), nullptr);
    window.show();
    QCoreApplication::processEvents();
    const qint64 opened = clock.elapsed();
    const int count = window.PageCount();
    QPdfDocument document;
    document.load(pdf);
    const QSize shown = window.findChild<QWidget*>(QStringLiteral("pdfView"))->size();
    const QSize pageSize = (document.pagePointSize(0) * window.logicalDpiX() / 72.0)
                               .toSize()
                               .scaled(shown, Qt::KeepAspectRatio);
    if (document.render(0, pageSize).isNull())
        Die("the first page could not be drawn");
    const qint64 first = clock.elapsed();
    for (int page = 1; page < count; ++page)
        document.render(page, pageSize);
    const qint64 whole = clock.elapsed();

    std::printf(
        "folder of %d files: %d pages of %dx%d pt\n"
        "  pages drawn into the PDF:     %lld ms (longest gap in the progress window %lld ms)\n"
        "  preview window open:          %lld ms\n"
        "  first page on screen:         %lld ms (at %dx%d px)\n"
        "  every page drawn once:        %lld ms (%.1f ms a page)\n"
        "  PDF size:                     %lld bytes, %.0f bytes a page\n",
        files, count, qRound(document.pagePointSize(0).width()),
        qRound(document.pagePointSize(0).height()), static_cast<long long>(drawn),
        static_cast<long long>(GapRecorder::longestGap), static_cast<long long>(opened),
        static_cast<long long>(first), pageSize.width(), pageSize.height(),
        static_cast<long long>(whole), count > 1 ? double(whole - first) / (count - 1) : 0.0,
        static_cast<long long>(bytes), count > 0 ? double(bytes) / count : 0.0);
    window.close();
    Spooler("stop", spooler);
    return end == ListingEnd::Done ? 0 : 1;
}
