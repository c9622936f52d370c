// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/more_facts_reader.h"

#include <fcntl.h>
#include <grp.h>
#include <magic.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QMimeType>
#include <cerrno>
#include <vector>

namespace zorvel {

namespace {

// Room for one account record; grown when the system asks for more.
constexpr std::size_t kFirstAccountBuffer = 1024;
// Ten doublings lead from the first size to this one; a record that still does not fit is shown by
// its id.
constexpr std::size_t kLargestAccountBuffer = std::size_t{1} << 20;

// Serves users and groups alike: lookup is getpwuid_r or getgrgid_r, and nameField picks the name
// out of the record it fills. That name points into buffer, so it is copied into a QString before
// the buffer goes.
template <class Record, class Lookup>
QString AccountName(std::uint32_t id, Lookup lookup, char* Record::*nameField) {
    std::vector<char> buffer(kFirstAccountBuffer);
    for (;;) {
        Record record{};
        Record* found = nullptr;
        const int error = lookup(id, &record, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < kLargestAccountBuffer) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        // No error with a null found means that the id has no account, which gives the digits just
        // as a failed lookup does.
        if (error != 0 || found == nullptr || found->*nameField == nullptr)
            return QString::number(id);
        return QString::fromLocal8Bit(found->*nameField);
    }
}

std::int64_t Seconds(const struct statx_timestamp& time) {
    return time.tv_sec;
}

// A file whose content is read for its type: not followed into a FIFO's
// wait, nor made to count as accessed when the system lets it be spared.
int OpenForType(int dirFd, const char* name) {
    constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    const int fd = openat(dirFd, name, kFlags | O_NOATIME);
    // Linux refuses O_NOATIME with EPERM when the caller neither owns the file nor has the
    // privilege for it, so only that error is worth a second try without the flag.
    if (fd >= 0 || errno != EPERM)
        return fd;
    return openat(dirFd, name, kFlags);
}

// The types a file of a kind other than regular has, as file(1) names them.
QString KindType(std::uint32_t fileType) {
    switch (fileType) {
        case S_IFDIR:
            return QStringLiteral("inode/directory");
        case S_IFLNK:
            return QStringLiteral("inode/symlink");
        case S_IFIFO:
            return QStringLiteral("inode/fifo");
        case S_IFSOCK:
            return QStringLiteral("inode/socket");
        case S_IFCHR:
            return QStringLiteral("inode/chardevice");
        case S_IFBLK:
            return QStringLiteral("inode/blockdevice");
        default:
            return QString();
    }
}

}  // namespace

// The reference stays valid as more names are added, because an unordered_map does not move its
// elements. Ids without a name are kept too, as digits, and are not looked up again.
const QString& AccountNames::User(std::uint32_t uid) {
    const auto found = users_.find(uid);
    if (found != users_.end())
        return found->second;
    return users_.emplace(uid, AccountName<passwd>(uid, getpwuid_r, &passwd::pw_name))
        .first->second;
}

const QString& AccountNames::Group(std::uint32_t gid) {
    const auto found = groups_.find(gid);
    if (found != groups_.end())
        return found->second;
    return groups_.emplace(gid, AccountName<group>(gid, getgrgid_r, &group::gr_name)).first->second;
}

ContentTypes::ContentTypes() = default;

ContentTypes::~ContentTypes() {
    if (cookie_ != nullptr)
        magic_close(static_cast<magic_t>(cookie_));
}

QString ContentTypes::TypeOf(int dirFd, const char* name, std::uint32_t fileType) {
    if (fileType != S_IFREG)
        return KindType(fileType);
    // The database is loaded with the first file, so that a run that shows
    // no type never loads it.
    if (cookie_ == nullptr) {
        // MAGIC_ERROR makes a read error come back as null; without it the error's text could pass
        // for a type.
        magic_t cookie = magic_open(MAGIC_MIME_TYPE | MAGIC_ERROR);
        if (cookie == nullptr)
            return QString();
        if (magic_load(cookie, nullptr) != 0) {
            magic_close(cookie);
            return QString();
        }
        // Kept only once the database is loaded, so a cookie that is not null can be used at once;
        // after a failed load the next regular file tries again.
        cookie_ = cookie;
    }
    const int fd = OpenForType(dirFd, name);
    if (fd < 0)
        return QString();
    // The text belongs to the cookie and lasts until its next use, so it is copied before
    // returning; closing fd does not touch it.
    const char* type = magic_descriptor(static_cast<magic_t>(cookie_), fd);
    close(fd);
    return type == nullptr ? QString() : QString::fromLatin1(type);
}

bool ContentTypes::ExtensionDiffers(const QString& name, const QString& type) const {
    if (type.isEmpty() || type.startsWith(u"inode/") || type == u"application/octet-stream" ||
        type == u"application/x-empty")
        return false;
    // A dot in front (".profile") or at the end ("notes.") starts no extension.
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0 || dot == name.size() - 1)
        return false;
    const QList<QMimeType> named = mimeTypes_.mimeTypesForFileName(name);
    if (named.isEmpty())
        return false;
    // The database may know the type under another name; its main name is compared, or the type as
    // it stands when it is unknown.
    const QMimeType found = mimeTypes_.mimeTypeForName(type);
    const QString content = found.isValid() ? found.name() : type;
    // Kinship counts in both directions: "main.c" found to be text/plain does not differ, because
    // C source is a kind of plain text, nor does a ".txt" file whose content is recognised as C
    // source.
    for (const QMimeType& candidate : named) {
        if (candidate.name() == content || candidate.inherits(content) ||
            (found.isValid() && found.inherits(candidate.name())))
            return false;
    }
    return true;
}

MoreFacts MoreFactsReader::Read(int dirFd, const QByteArray& rawName, const QString& name,
                                bool isLink) {
    MoreFacts facts;
    const char* path = rawName.constData();
    struct statx st {};
    constexpr unsigned int kMask = STATX_BASIC_STATS | STATX_BTIME;
    // The first call follows a link; the second describes the link itself and so still works when
    // its target is missing. Only when both fail does examined stay false.
    if (statx(dirFd, path, AT_STATX_SYNC_AS_STAT, kMask, &st) != 0 &&
        statx(dirFd, path, AT_STATX_SYNC_AS_STAT | AT_SYMLINK_NOFOLLOW, kMask, &st) != 0)
        return facts;
    facts.examined = true;
    if (wanted_.status) {
        facts.uid = st.stx_uid;
        facts.gid = st.stx_gid;
        facts.owner = accounts_.User(st.stx_uid);
        facts.group = accounts_.Group(st.stx_gid);
        facts.mode = st.stx_mode & 07777U;
        // A file system without birth times leaves this bit out of the returned mask, and
        // stx_btime then means nothing.
        facts.hasBirthTime = (st.stx_mask & STATX_BTIME) != 0;
        facts.birthTime = facts.hasBirthTime ? Seconds(st.stx_btime) : 0;
        facts.accessTime = Seconds(st.stx_atime);
        facts.changeTime = Seconds(st.stx_ctime);
    }
    if (wanted_.linkTarget && isLink) {
        std::vector<char> target(256);
        for (;;) {
            const ssize_t length = readlinkat(dirFd, path, target.data(), target.size());
            if (length < 0)
                break;
            // readlinkat cuts a long target without saying so, so a full buffer may hold only part
            // of it. A target of 300 bytes fills the first 256, and is read whole after one
            // doubling to 512.
            if (static_cast<std::size_t>(length) < target.size()) {
                facts.linkTarget = QByteArray(target.data(), length);
                break;
            }
            target.resize(target.size() * 2);
        }
    }
    if (wanted_.contentType) {
        facts.contentType = types_.TypeOf(dirFd, path, st.stx_mode & S_IFMT);
        facts.typeDiffers = types_.ExtensionDiffers(name, facts.contentType);
    }
    return facts;
}

}  // namespace zorvel
