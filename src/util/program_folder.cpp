// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/program_folder.h"

#include <QDir>
#include <QFileInfo>

namespace zorvel {

// Finds the running binary's folder through /proc/self/exe, and picks the data folder by whether
// one marker file lies beside it; the fallback path is returned without checking that it exists.
QString ExecutableFolder() {
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

QString ProgramFolder(const QString& executableFolder) {
    const QDir own(executableFolder);
    if (QFileInfo::exists(own.filePath(QStringLiteral("english.ini")))) {
        return QDir::cleanPath(own.absolutePath());
    }
    return QDir::cleanPath(own.absoluteFilePath(QStringLiteral("../share/zorvel")));
}

}  // namespace zorvel
