// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The per-user settings store: string values addressed by application,
// section and key.

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>

class QSettings;

namespace zorvel {

class UserStore {
  public:
    virtual ~UserStore() = default;
    virtual std::optional<QString> Read(const QString& app, const QString& section,
                                        const QString& key) const = 0;
    virtual void Write(const QString& app, const QString& section, const QString& key,
                       const QString& value) = 0;
    // Puts pending writes on disk; false with a reason when that failed.
    virtual bool Sync(QString* error) = 0;
};

// $XDG_CONFIG_HOME when it is set to an absolute path, else ~/.config.
QString UserConfigFolder();

// An INI file per application under UserConfigFolder()/Zorvel, one group per
// section. The folder is fixed when the store is made. A file that exists but
// is no regular file (a FIFO would block every start) is neither read nor
// written: the store acts as if it were empty.
class IniUserStore final : public UserStore {
  public:
    explicit IniUserStore(QString folder = UserConfigFolder() + QStringLiteral("/Zorvel"));
    ~IniUserStore() override;

    std::optional<QString> Read(const QString& app, const QString& section,
                                const QString& key) const override;
    void Write(const QString& app, const QString& section, const QString& key,
               const QString& value) override;
    bool Sync(QString* error) override;

    QString FilePath(const QString& app) const;
    // The files refused so far because they are no regular files.
    QStringList RefusedFiles() const;

  private:
    // Nothing for a refused file.
    QSettings* File(const QString& app) const;

    QString folder_;
    mutable std::map<QString, std::unique_ptr<QSettings>> files_;
};

}  // namespace zorvel
