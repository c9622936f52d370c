#pragma once
// The per-user settings store: string values addressed by application,
// section and key.

#include <QString>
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
// section. The folder is fixed when the store is made.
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

  private:
    QSettings& File(const QString& app) const;

    QString folder_;
    mutable std::map<QString, std::unique_ptr<QSettings>> files_;
};

}  // namespace zorvel
