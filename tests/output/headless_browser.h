// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Debian's headless Chromium for the tests of HTML listings: it loads a page,
// runs whatever scripts it holds, and prints the resulting document, takes
// a picture of it or prints it into a PDF file.

#include <unistd.h>

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

#include "support/test_files.h"

namespace zorvel::test {

// Chromium's start-up and page load take a second or two; this only stops
// a browser that hangs.
constexpr int kBrowserTimeoutMs = 60'000;

// Debian's headless Chromium, run on one page with a profile of its own.
class HeadlessBrowser {
  public:
    HeadlessBrowser() : program_(QStandardPaths::findExecutable(QStringLiteral("chromium"))) {}

    bool Installed() const { return !program_.isEmpty(); }

    // The document after the page's scripts ran, or nothing after a
    // failure, which is then reported. extra goes before the page, such as
    // "--allow-file-access-from-files" for a page that reads another.
    std::optional<QString> DumpDom(const QString& page, const QStringList& extra = {}) const {
        const std::optional<QByteArray> out =
            Run(extra + QStringList{QStringLiteral("--dump-dom")}, page);
        if (!out)
            return std::nullopt;
        return QString::fromUtf8(*out);
    }

    // A picture of the page's top in a window of width by height, in the
    // dark colours when dark; false after a failure, which is reported.
    bool Screenshot(const QString& page, const QString& png, int width, int height,
                    bool dark) const {
        QStringList arguments = {QStringLiteral("--hide-scrollbars"),
                                 QStringLiteral("--window-size=%1,%2").arg(width).arg(height),
                                 QStringLiteral("--screenshot=") + png};
        if (dark)
            arguments.append(QStringLiteral("--force-dark-mode"));
        return Run(arguments, page).has_value();
    }

    // The page printed into pdf, with the dark colours asked for when dark.
    bool PrintToPdf(const QString& page, const QString& pdf, bool dark) const {
        QStringList arguments = {QStringLiteral("--no-pdf-header-footer"),
                                 QStringLiteral("--print-to-pdf=") + pdf};
        if (dark)
            arguments.append(QStringLiteral("--force-dark-mode"));
        return Run(arguments, page).has_value();
    }

  private:
    // Runs the browser on page with arguments; its standard output, or
    // nothing after a failure, which is then reported. A browser that hangs
    // (now and then one does on a loaded machine, before it has loaded
    // anything) is stopped and started once more with a fresh profile.
    std::optional<QByteArray> Run(const QStringList& extra, const QString& page) const {
        constexpr int kAttempts = 2;
        QString hung;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            QProcess browser;
            const TempFolder profile;
            browser.start(program_, Arguments(extra, page, profile.path()));
            if (!browser.waitForStarted(kBrowserTimeoutMs)) {
                ADD_FAILURE() << "chromium did not start: " << browser.errorString().toStdString();
                return std::nullopt;
            }
            if (!browser.waitForFinished(kBrowserTimeoutMs)) {
                browser.kill();
                browser.waitForFinished();
                hung = QString::fromLocal8Bit(browser.readAllStandardError().right(2000));
                continue;
            }
            if (browser.exitStatus() != QProcess::NormalExit || browser.exitCode() != 0) {
                ADD_FAILURE() << "chromium failed with code " << browser.exitCode() << ":\n"
                              << browser.readAllStandardError().right(2000).toStdString();
                return std::nullopt;
            }
            return browser.readAllStandardOutput();
        }
        ADD_FAILURE() << "chromium did not finish within " << kBrowserTimeoutMs / 1000 << " s, "
                      << kAttempts << " times; its last words:\n"
                      << hung.toStdString();
        return std::nullopt;
    }

    QStringList Arguments(const QStringList& extra, const QString& page,
                          const QString& profile) const {
        QStringList arguments = {QStringLiteral("--headless"),
                                 QStringLiteral("--disable-gpu"),
                                 QStringLiteral("--no-first-run"),
                                 QStringLiteral("--disable-background-networking"),
                                 QStringLiteral("--disable-component-update"),
                                 QStringLiteral("--disable-sync"),
                                 QStringLiteral("--user-data-dir=") + profile};
        // Chromium refuses to start its sandbox as root.
        if (geteuid() == 0)
            arguments.append(QStringLiteral("--no-sandbox"));
        arguments << extra << QString::fromUtf8(QUrl::fromLocalFile(page).toEncoded());
        return arguments;
    }

    QString program_;
};

}  // namespace zorvel::test
