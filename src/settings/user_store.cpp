// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/user_store.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringList>

#include "util/path_bytes.h"

namespace zorvel {

QString UserConfigFolder() {
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!configHome.isEmpty() && QDir::isAbsolutePath(configHome)) {
        return QDir::cleanPath(configHome);
    }
    return QDir::homePath() + QStringLiteral("/.config");
}

IniUserStore::IniUserStore(QString folder) : folder_(std::move(folder)) {}

IniUserStore::~IniUserStore() = default;

QString IniUserStore::FilePath(const QString& app) const {
    return folder_ + u'/' + app + QStringLiteral(".ini");
}

namespace {

// True when path names something other than a regular file, links followed;
// a missing file is no such thing.
bool IsSomethingElse(const QString& path) {
    struct stat info {};
    return ::stat(PathBytes(path).constData(), &info) == 0 && !S_ISREG(info.st_mode);
}

// The text after "key=" in the given section of an ini file, as it stands
// there (the last such line wins, as in the ini reader); nullopt if absent.
std::optional<QString> RawIniValue(const QString& path, const QString& section,
                                   const QString& key) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::optional<QString> found;
    QString current;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            current = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (current == section && equals > 0 && line.left(equals).trimmed() == key)
            found = line.mid(equals + 1).trimmed();
    }
    return found;
}

}  // namespace

QSettings* IniUserStore::File(const QString& app) const {
    const auto found = files_.find(app);
    if (found != files_.end())
        return found->second.get();
    // This puts a null entry in the map before the path is checked. A refused file keeps that
    // entry, so it is not checked again and RefusedFiles can list it.
    auto& file = files_[app];
    if (!IsSomethingElse(FilePath(app)))
        file = std::make_unique<QSettings>(FilePath(app), QSettings::IniFormat);
    return file.get();
}

QStringList IniUserStore::RefusedFiles() const {
    QStringList refused;
    for (const auto& [app, file] : files_) {
        if (!file)
            refused.append(FilePath(app));
    }
    return refused;
}

std::optional<QString> IniUserStore::Read(const QString& app, const QString& section,
                                          const QString& key) const {
    QSettings* file = File(app);
    if (file == nullptr)
        return std::nullopt;
    const QVariant value = file->value(section + u'/' + key);
    if (!value.isValid()) {
        return std::nullopt;
    }
    // A hand-edited value with unquoted commas comes back as a list (of
    // variants when an item starts with "@"): give back the text the user
    // wrote instead.
    if (value.typeId() == QMetaType::QStringList || value.typeId() == QMetaType::QVariantList) {
        const std::optional<QString> raw = RawIniValue(FilePath(app), section, key);
        return raw ? *raw : value.toStringList().join(QStringLiteral(", "));
    }
    return value.toString();
}

void IniUserStore::Write(const QString& app, const QString& section, const QString& key,
                         const QString& value) {
    if (QSettings* file = File(app))
        file->setValue(section + u'/' + key, value);
}

bool IniUserStore::Sync(QString* error) {
    bool ok = true;
    for (auto& [app, file] : files_) {
        QDir().mkpath(folder_);
        if (file)
            file->sync();
        // One failure does not stop the loop, so the other files are still synced; with several
        // failures, *error names the last.
        if (!file || file->status() == QSettings::AccessError) {
            ok = false;
            if (error != nullptr) {
                *error = QStringLiteral("The settings file %1 could not be written.")
                             .arg(QDir::toNativeSeparators(FilePath(app)));
            }
        }
    }
    return ok;
}

}  // namespace zorvel
