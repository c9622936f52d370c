#include "settings/user_store.h"

#include <QDir>
#include <QSettings>
#include <QStringList>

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

QSettings& IniUserStore::File(const QString& app) const {
    auto& file = files_[app];
    if (!file) {
        file = std::make_unique<QSettings>(FilePath(app), QSettings::IniFormat);
    }
    return *file;
}

std::optional<QString> IniUserStore::Read(const QString& app, const QString& section,
                                          const QString& key) const {
    const QVariant value = File(app).value(section + u'/' + key);
    if (!value.isValid()) {
        return std::nullopt;
    }
    // A hand-edited value with unquoted commas comes back as a list.
    if (value.typeId() == QMetaType::QStringList) {
        return value.toStringList().join(u',');
    }
    return value.toString();
}

void IniUserStore::Write(const QString& app, const QString& section, const QString& key,
                         const QString& value) {
    File(app).setValue(section + u'/' + key, value);
}

bool IniUserStore::Sync(QString* error) {
    bool ok = true;
    for (auto& [app, file] : files_) {
        QDir().mkpath(folder_);
        file->sync();
        if (file->status() == QSettings::AccessError) {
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
