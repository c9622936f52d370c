#include "settings/settings_store.h"

namespace zorvel {

SettingsStore::SettingsStore(UserStore& user, const Settings& routing, ValueCodec codec)
    : user_(user), routing_(routing), codec_(std::move(codec)) {}

ProfileFile& SettingsStore::FilterFile() {
    if (!filterFile_ || filterFileName_ != routing_.FilterFileName) {
        filterFile_ = ProfileFile::Load(routing_.FilterFileName);
        filterFileName_ = routing_.FilterFileName;
        filterFileChanged_ = false;
    }
    return *filterFile_;
}

void SettingsStore::ReleaseFilterFile() {
    filterFile_.reset();
    filterFileName_.clear();
    filterFileChanged_ = false;
}

void SettingsStore::WriteSetting(const QString& app, const QString& section, const QString& key,
                                 const QString& value) {
    if (!routing_.FilterFileMode) {
        user_.Write(app, section, key, value);
        return;
    }
    if (FilterFile().SetValue(kFilterSection, key, value)) {
        filterFileChanged_ = true;
    } else {
        writeError_ = QStringLiteral("The value of %1 holds a line break.").arg(key);
    }
}

QString SettingsStore::ReadSetting(const QString& app, const QString& section, const QString& key,
                                   const QString& defaultValue) {
    if (routing_.FilterFileMode) {
        return ReadProfileString(FilterFile(), kFilterSection, key, defaultValue,
                                 kFilterValueBuffer);
    }
    return user_.Read(app, section, key).value_or(defaultValue);
}

void SettingsStore::WriteUserSetting(const QString& app, const QString& section, const QString& key,
                                     const QString& value) {
    if (!routing_.FilterFileMode) {
        user_.Write(app, section, key, value);
    }
}

QString SettingsStore::ReadUserSetting(const QString& app, const QString& section,
                                       const QString& key, const QString& defaultValue) {
    if (routing_.FilterFileMode) {
        return QString();
    }
    return user_.Read(app, section, key).value_or(defaultValue);
}

bool SettingsStore::Commit(QString* error) {
    bool ok = writeError_.isEmpty();
    if (!ok && error != nullptr) {
        *error = writeError_;
    }
    writeError_.clear();
    if (!routing_.FilterFileMode) {
        return user_.Sync(error) && ok;
    }
    if (!ok) {
        ReleaseFilterFile();  // a partial filter file is never written
        return false;
    }
    if (filterFileChanged_ && !FilterFile().Save(routing_.FilterFileName, error)) {
        return false;
    }
    filterFileChanged_ = false;
    return true;
}

}  // namespace zorvel
