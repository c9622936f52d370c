// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Files and folders made by tests, in a temporary folder removed afterwards.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace zorvel::test {

class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    QString path() const { return dir_.path(); }
    // Absolute path of name inside the folder.
    QString file(const QString& name) const;

    // Writes bytes (as they are) to name, making folders on the way.
    QString Write(const QString& name, const QByteArray& bytes) const;
    QString MakeFolder(const QString& name) const;

  private:
    QTemporaryDir dir_;
};

QByteArray ReadBytes(const QString& path);

// Points XDG_CONFIG_HOME at a fresh temporary folder for the test's lifetime.
class ScopedConfigHome {
  public:
    ScopedConfigHome();
    ~ScopedConfigHome();
    ScopedConfigHome(const ScopedConfigHome&) = delete;
    ScopedConfigHome& operator=(const ScopedConfigHome&) = delete;

    QString path() const { return folder_.path(); }

  private:
    TempFolder folder_;
    QByteArray previous_;
    bool hadPrevious_;
};

// Sets TZ for the test's lifetime and puts the previous one back.
class ScopedTimeZone {
  public:
    explicit ScopedTimeZone(const char* zone);
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

  private:
    QByteArray previous_;
    bool hadPrevious_;
};

}  // namespace zorvel::test
