// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_store.h"

namespace zorvel {

// Sends each setting read and write to the one target its constructor picked. With a UserStore,
// user_ is set and calls pass straight through to it, so that object has to outlive this one. With
// a file name, user_ stays null and values gather in a cached ProfileFile, which reaches the disk
// only in Commit. A save is therefore a run of writes closed by one Commit.
SettingsStore::SettingsStore(UserStore& user, ValueCodec codec)
    : user_(&user), codec_(std::move(codec)) {}

SettingsStore::SettingsStore(FilterFileTarget file, ValueCodec codec)
    : filterFileName_(std::move(file.fileName)), codec_(std::move(codec)) {}

// Loads on first use and then hands out the same copy, so reads see writes that are not committed
// yet.
ProfileFile& SettingsStore::FilterFile() {
    if (!filterFile_) {
        filterFile_ = ProfileFile::Load(filterFileName_);
        filterFileChanged_ = false;
    }
    return *filterFile_;
}

void SettingsStore::ReleaseFilterFile() {
    filterFile_.reset();
    filterFileChanged_ = false;
}

void SettingsStore::WriteSetting(const QString& app, const QString& section, const QString& key,
                                 const QString& value) {
    if (!IsFilterFile()) {
        user_->Write(app, section, key, value);
        return;
    }
    if (FilterFile().SetValue(kFilterSection, key, value)) {
        filterFileChanged_ = true;
    } else {
        // The later writes still go ahead; Commit then reports the last refusal and drops them
        // all.
        writeError_ = QStringLiteral("The value of %1 holds a line break.").arg(key);
    }
}

QString SettingsStore::ReadSetting(const QString& app, const QString& section, const QString& key,
                                   const QString& defaultValue) {
    if (IsFilterFile()) {
        return ReadProfileString(FilterFile(), kFilterSection, key, defaultValue,
                                 kFilterValueBuffer);
    }
    return user_->Read(app, section, key).value_or(defaultValue);
}

void SettingsStore::WriteUserSetting(const QString& app, const QString& section, const QString& key,
                                     const QString& value) {
    if (!IsFilterFile()) {
        user_->Write(app, section, key, value);
    }
}

QString SettingsStore::ReadUserSetting(const QString& app, const QString& section,
                                       const QString& key, const QString& defaultValue) {
    if (IsFilterFile()) {
        return QString();
    }
    return user_->Read(app, section, key).value_or(defaultValue);
}

bool SettingsStore::Commit(QString* error) {
    bool ok = writeError_.isEmpty();
    if (!ok && error != nullptr) {
        *error = writeError_;
    }
    // Cleared before any return, so a refused value fails this commit but not the next.
    writeError_.clear();
    if (!IsFilterFile()) {
        return user_->Sync(error) && ok;
    }
    if (!ok) {
        ReleaseFilterFile();  // a partial filter file is never written
        return false;
    }
    // After a failed save the flag stays set, so a later Commit tries again.
    if (filterFileChanged_ && !FilterFile().Save(filterFileName_, error)) {
        return false;
    }
    filterFileChanged_ = false;
    return true;
}

}  // namespace zorvel
