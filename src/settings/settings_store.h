#pragma once
// Routes every setting read and write either to the per-user store or, while
// Settings::FilterFileMode is set, to the filter file Settings::FilterFileName.

#include <QString>
#include <optional>

#include "settings/profile_file.h"
#include "settings/settings.h"
#include "settings/user_store.h"
#include "settings/value_codec.h"

namespace zorvel {

inline const QString kAppName = QStringLiteral("Zorvel 3.0");
inline const QString kUserSection = QStringLiteral("Settings");
inline const QString kFilterSection = QStringLiteral("Zorvel 3.5");

// Values read from a filter file come through a buffer of this many characters.
inline constexpr int kFilterValueBuffer = 260;

class SettingsStore {
  public:
    // routing is read on every call, so setting or clearing its flags takes
    // effect at once.
    SettingsStore(UserStore& user, const Settings& routing, ValueCodec codec = ValueCodec());

    const ValueCodec& codec() const { return codec_; }

    // Filter file while FilterFileMode is set (app and section then unused),
    // per-user store otherwise.
    void WriteSetting(const QString& app, const QString& section, const QString& key,
                      const QString& value);
    QString ReadSetting(const QString& app, const QString& section, const QString& key,
                        const QString& defaultValue);

    // Per-user store only; skipped while FilterFileMode is set (a read then
    // gives "").
    void WriteUserSetting(const QString& app, const QString& section, const QString& key,
                          const QString& value);
    QString ReadUserSetting(const QString& app, const QString& section, const QString& key,
                            const QString& defaultValue);

    bool InFilterFileMode() const { return routing_.FilterFileMode; }

    // Writes what was changed since the last commit: the filter file in
    // filter-file mode, the per-user store otherwise. False, with a reason,
    // when nothing or not everything could be stored.
    bool Commit(QString* error);

    // Forgets the filter file read so far, so the next filter-file access
    // reads it afresh from disk. Pending filter-file writes are dropped.
    void ReleaseFilterFile();

  private:
    ProfileFile& FilterFile();

    UserStore& user_;
    const Settings& routing_;
    ValueCodec codec_;
    std::optional<ProfileFile> filterFile_;
    QString filterFileName_;
    bool filterFileChanged_ = false;
    QString writeError_;
};

}  // namespace zorvel
