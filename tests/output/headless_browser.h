#pragma once
// Debian's headless Chromium for the tests of HTML listings: it loads a page,
// runs whatever scripts it holds, and prints the resulting document.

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

// Chromium's start-up and page load take well under a second; this only
// stops a browser that hangs.
constexpr int kBrowserTimeoutMs = 60'000;

// Debian's headless Chromium, run on one page with a profile of its own.
class HeadlessBrowser {
  public:
    HeadlessBrowser() : program_(QStandardPaths::findExecutable(QStringLiteral("chromium"))) {}

    bool Installed() const { return !program_.isEmpty(); }

    // The document after the page's scripts ran, or nothing after a
    // failure, which is then reported.
    std::optional<QString> DumpDom(const QString& page) const {
        const TempFolder profile;
        QStringList arguments = {QStringLiteral("--headless"),
                                 QStringLiteral("--disable-gpu"),
                                 QStringLiteral("--no-first-run"),
                                 QStringLiteral("--disable-background-networking"),
                                 QStringLiteral("--disable-component-update"),
                                 QStringLiteral("--disable-sync"),
                                 QStringLiteral("--user-data-dir=") + profile.path()};
        // Chromium refuses to start its sandbox as root.
        if (geteuid() == 0)
            arguments.append(QStringLiteral("--no-sandbox"));
        arguments << QStringLiteral("--dump-dom")
                  << QString::fromUtf8(QUrl::fromLocalFile(page).toEncoded());

        QProcess browser;
        browser.start(program_, arguments);
        if (!browser.waitForStarted(kBrowserTimeoutMs)) {
            ADD_FAILURE() << "chromium did not start: " << browser.errorString().toStdString();
            return std::nullopt;
        }
        if (!browser.waitForFinished(kBrowserTimeoutMs)) {
            browser.kill();
            browser.waitForFinished();
            ADD_FAILURE() << "chromium did not finish within " << kBrowserTimeoutMs / 1000 << " s";
            return std::nullopt;
        }
        if (browser.exitStatus() != QProcess::NormalExit || browser.exitCode() != 0) {
            ADD_FAILURE() << "chromium failed with code " << browser.exitCode() << ":\n"
                          << browser.readAllStandardError().right(2000).toStdString();
            return std::nullopt;
        }
        return QString::fromUtf8(browser.readAllStandardOutput());
    }

  private:
    QString program_;
};

}  // namespace zorvel::test
