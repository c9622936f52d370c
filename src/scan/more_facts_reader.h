// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading the more facts of an entry from the file system: statx for the
// owner, the permissions and the four times, readlinkat for a link's
// target, libmagic for the content type, and the names of users and groups
// from the system's account databases. One reader serves one thread.

#include <sys/types.h>

#include <QByteArray>
#include <QMimeDatabase>
#include <QString>
#include <cstdint>
#include <unordered_map>

#include "scan/more_facts.h"

namespace zorvel {

// User and group names by their ids, each asked of the system once.
class AccountNames {
  public:
    // The name of the user uid, or uid in digits when it has none.
    const QString& User(std::uint32_t uid);
    const QString& Group(std::uint32_t gid);

  private:
    std::unordered_map<std::uint32_t, QString> users_;
    std::unordered_map<std::uint32_t, QString> groups_;
};

// The content type of files by their first bytes (libmagic), in MIME form.
class ContentTypes {
  public:
    ContentTypes();
    ~ContentTypes();
    ContentTypes(const ContentTypes&) = delete;
    ContentTypes& operator=(const ContentTypes&) = delete;

    // The type of the entry name in the folder dirFd, whose file type
    // (S_IFMT bits) is fileType: a regular file by its content, anything
    // else by its kind ("inode/directory"); "" when the file cannot be read.
    QString TypeOf(int dirFd, const char* name, std::uint32_t fileType);
    // Whether the extension of name stands for types of which type is none,
    // nor a kind of, nor a parent of. Content that tells nothing
    // (application/octet-stream, an empty file) differs from no extension.
    bool ExtensionDiffers(const QString& name, const QString& type) const;

  private:
    void* cookie_ = nullptr;  // magic_t
    QMimeDatabase mimeTypes_;
};

class MoreFactsReader {
  public:
    explicit MoreFactsReader(MoreFactsWanted wanted) : wanted_(wanted) {}

    const MoreFactsWanted& Wanted() const { return wanted_; }

    // The facts of the entry rawName (shown as name) of the folder dirFd: a
    // link's are its target's, as the record's size and date are, or its
    // own when the target cannot be reached. isLink tells whether the entry
    // is a link. facts.examined is false when the entry is gone.
    MoreFacts Read(int dirFd, const QByteArray& rawName, const QString& name, bool isLink);

  private:
    MoreFactsWanted wanted_;
    AccountNames accounts_;
    ContentTypes types_;
};

}  // namespace zorvel
