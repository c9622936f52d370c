// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Private-profile (INI) files: filter files and language files.
//
// "[Section]" and "key=value" lines; sections and keys match without regard
// to letter case (the first of several wins); blanks around keys and values
// are dropped; a value in one pair of matching quotes loses them; lines
// starting with ";" are comments. Writing replaces a key's line in place,
// appends a new key at the end of its section and a new section at the end of
// the file, and keeps every other line as it was.

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace zorvel {

class ProfileFile {
  public:
    // A file that is missing, cannot be read or is no regular file (a folder,
    // a FIFO) loads as an empty profile.
    // Bytes that are not valid UTF-8 are read as Windows-1252.
    static ProfileFile Load(const QString& path);
    static ProfileFile FromText(const QString& text);

    // The value of key in section, unquoted and trimmed; nothing when absent.
    std::optional<QString> Value(const QString& section, const QString& key) const;

    // Whether the file has a section of that name (letter case aside).
    bool HasSection(const QString& section) const { return FindSection(section) != nullptr; }

    // Sets key in section. Returns false, changing nothing, for a value that
    // no profile line can hold (one with a line break).
    bool SetValue(const QString& section, const QString& key, const QString& value);

    // The whole file with CR LF line ends.
    QString ToText() const;

    // Replaces the file atomically, in UTF-8. A read-only file is refused.
    // On failure the reason is put in *error and the old file stays as it was.
    bool Save(const QString& path, QString* error) const;

  private:
    // Memory stays proportional to the file's size, however many sections
    // it holds: a section is its lines, and the index of its keys is made
    // only when one of them is first looked up.
    struct Section {
        QStringList lines;                                // the header line first
        mutable std::optional<QHash<QString, int>> keys;  // case-folded key -> first line index
        const QHash<QString, int>& Keys() const;
    };

    Section* FindSection(const QString& name);
    const Section* FindSection(const QString& name) const;
    Section& AddSection(const QString& name);

    QStringList preamble_;  // lines before the first section
    std::vector<Section> sections_;
    // The last section name looked up (case-folded) and where it was found
    // (-1: nowhere), so that reading many keys of one section goes through
    // the sections once.
    mutable QString lastName_;
    mutable std::ptrdiff_t lastIndex_ = -1;
    mutable bool lastValid_ = false;
};

// A value as a fixed buffer of bufferSize characters receives it: at most
// bufferSize - 1 characters; defaultValue when the key is absent.
QString ReadProfileString(const ProfileFile& file, const QString& section, const QString& key,
                          const QString& defaultValue, int bufferSize);

}  // namespace zorvel
