// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/web_page_links.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "util/path_bytes.h"

namespace zorvel {

namespace {

QString Encoded(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toPercentEncoding(QByteArrayLiteral("/")));
}

// A base address is taken only with a scheme that names a place to fetch a
// file from; anything else gives no links rather than a link that runs.
bool UsableBase(const QString& base) {
    const QUrl url(base, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https" || scheme == u"file");
}

// Standard output has no folder of its own.
bool NamesAFolder(const QString& pageFile) {
    return !pageFile.isEmpty() && !pageFile.startsWith(QStringLiteral("/dev/")) &&
           !pageFile.startsWith(QStringLiteral("/proc/"));
}

}  // namespace

QByteArray WebLinkPathBytes(const QString& path) {
    return PathBytes(path);
}

WebPageLinks::WebPageLinks(const Settings& settings, const QString& pageFile) {
    const QString listed = QDir::cleanPath(settings.Path);
    switch (settings.WebLinks) {
        case 1:
            kind_ = Kind::Relative;
            from_ = NamesAFolder(pageFile) ? QFileInfo(pageFile).absolutePath() : listed;
            break;
        case 2:
            kind_ = Kind::FileUrl;
            break;
        case 3:
            if (UsableBase(settings.WebLinkBase)) {
                kind_ = Kind::BaseAddress;
                from_ = listed;
                base_ = settings.WebLinkBase;
                if (!base_.endsWith(u'/'))
                    base_ += u'/';
            }
            break;
        default:
            break;
    }
}

QString WebPageLinks::Href(const QByteArray& path, bool folder) const {
    QString href;
    switch (kind_) {
        case Kind::None:
            return {};
        case Kind::FileUrl:
            href = QStringLiteral("file://") + Encoded(path);
            break;
        case Kind::Relative:
        case Kind::BaseAddress: {
            const QString relative = QDir(from_).relativeFilePath(PathFromBytes(path));
            href = Encoded(PathBytes(relative));
            // A path relative to the page that began with a segment
            // holding ":" is encoded already; one that is empty is ".".
            if (href.isEmpty())
                href = QStringLiteral(".");
            if (kind_ == Kind::BaseAddress)
                href = base_ + (href == u"." ? QString() : href);
            break;
        }
    }
    if (folder && !href.endsWith(u'/'))
        href += u'/';
    return href;
}

}  // namespace zorvel
