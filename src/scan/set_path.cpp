// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/set_path.h"

#include <sys/stat.h>

#include <QFile>
#include <QStringList>

#include "util/path_bytes.h"
#include "util/paths.h"

namespace zorvel {

namespace {

bool EntryExists(const QString& path) {
    struct stat st {};
    // lstat looks at the entry itself, so a symbolic link counts as existing even when its target
    // is gone.
    return lstat(PathBytes(path).constData(), &st) == 0;
}

bool IsFolder(const QString& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a folder passes and a dangling one fails.
    return stat(PathBytes(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Components of an absolute path with "", "." and ".." resolved as text.
QStringList NormalComponents(const QString& absolute) {
    QStringList components;
    for (const QString& component : absolute.split(kPathSeparator)) {
        if (component.isEmpty() || component == u".")
            continue;
        if (component == u"..") {
            // At the root ".." has nothing to remove and is dropped: "/../a/b/../c" leaves "a" and
            // "c".
            if (!components.isEmpty())
                components.removeLast();
            continue;
        }
        components.append(component);
    }
    return components;
}

}  // namespace

// A path ending in the separator gives "", since nothing follows the last one.
QString FindEntryName(const QString& fullPath) {
    if (fullPath.isEmpty() || !EntryExists(fullPath))
        return {};
    // Split at the last separator exactly: names may begin or end in blanks.
    return fullPath.mid(fullPath.lastIndexOf(kPathSeparator) + 1);
}

std::optional<QString> SetPath(const QString& text, const QString& baseFolder) {
    // The system calls stop at the first NUL, so they would check a shorter path than the one
    // returned.
    if (text.isEmpty() || text.contains(QChar(u'\0')))
        return std::nullopt;
    QString absolute = text;
    if (!text.startsWith(kPathSeparator)) {
        if (!baseFolder.startsWith(kPathSeparator))
            return std::nullopt;
        absolute = AddSeparator(baseFolder) + text;
    }
    // Text without components left, such as "/a/..", yields the root itself.
    QString result(kPathSeparator);
    for (const QString& component : NormalComponents(absolute)) {
        const QString next = AddSeparator(result) + component;
        if (!EntryExists(next))
            return std::nullopt;
        result = next;
    }
    // The loop proves only existence, so a file as last component is turned away here.
    if (!IsFolder(result))
        return std::nullopt;
    return result;
}

}  // namespace zorvel
