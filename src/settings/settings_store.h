// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where setting reads and writes go: a store is made for one target, the
// per-user store or one filter file, and keeps it for its lifetime.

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

// The filter file a store reads and writes instead of the per-user store.
struct FilterFileTarget {
    QString fileName;
};

class SettingsStore {
  public:
    // The per-user store.
    explicit SettingsStore(UserStore& user, ValueCodec codec = ValueCodec());
    // The filter file: its section "Zorvel 3.5" holds the listing keys; the
    // per-user keys are neither read from it nor written to it.
    explicit SettingsStore(FilterFileTarget file, ValueCodec codec = ValueCodec());

    const ValueCodec& codec() const { return codec_; }
    bool IsFilterFile() const { return user_ == nullptr; }

    // The store's target (app and section are unused for a filter file).
    void WriteSetting(const QString& app, const QString& section, const QString& key,
                      const QString& value);
    QString ReadSetting(const QString& app, const QString& section, const QString& key,
                        const QString& defaultValue);

    // Per-user store only: a filter file's store skips the write and reads
    // "".
    void WriteUserSetting(const QString& app, const QString& section, const QString& key,
                          const QString& value);
    QString ReadUserSetting(const QString& app, const QString& section, const QString& key,
                            const QString& defaultValue);

    // Writes what was changed since the last commit into the target. False,
    // with a reason, when nothing or not everything could be stored; a
    // filter file is then left as it was.
    bool Commit(QString* error);

  private:
    ProfileFile& FilterFile();
    // Forgets the filter file read so far: pending writes are dropped and
    // the next access reads it afresh from disk.
    void ReleaseFilterFile();

    UserStore* user_ = nullptr;
    QString filterFileName_;
    ValueCodec codec_;
    std::optional<ProfileFile> filterFile_;
    bool filterFileChanged_ = false;
    QString writeError_;
};

}  // namespace zorvel
