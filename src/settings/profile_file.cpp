// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/profile_file.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "util/encoding.h"
#include "util/files.h"
#include "util/path_bytes.h"
#include "util/text.h"

namespace zorvel {

namespace {

// Keeps an INI file as its own lines, so that a changed file goes out again with its comments,
// order and spelling intact. FromText cuts the text into a preamble and sections, whose first line
// is the header; Value and SetValue find the section through FindSection and the line through the
// section's Keys index, and ToText joins the lines again. Both the last section found and the key
// index are cached as positions, so code that adds a section or moves lines must drop the cache
// concerned. Const lookups fill these caches too.
QString Fold(const QString& text) {
    return text.trimmed().toCaseFolded();
}

// The section name of a "[name]" line; "" for other lines (and "[]").
QStringView SectionNameView(QStringView line) {
    // The result points into line, which must outlive it. A missing "]" takes the rest of the
    // line, and text after "]" is ignored: in "[ Main ] x" close is 7, so the six characters from
    // position 1 are cut out and trimmed to "Main".
    const QStringView trimmed = line.trimmed();
    if (!trimmed.startsWith(u'[')) {
        return {};
    }
    const qsizetype close = trimmed.indexOf(u']');
    return trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
}

// The section name of a "[name]" line; nothing for other lines.
std::optional<QString> SectionName(const QString& line) {
    // Tells "[]", a section with an empty name, from a line that is no header; the empty view
    // SectionNameView returns for both cannot.
    if (!line.trimmed().startsWith(u'[')) {
        return std::nullopt;
    }
    return SectionNameView(line).toString();
}

struct KeyLine {
    QString key;
    QString value;
};

// Splits at the first "=", so " Path = a=b " gives the key "Path" and the value "a=b". Any quotes
// stay on the value for Unquoted to take off.
std::optional<KeyLine> ParseKeyLine(const QString& line) {
    const QString trimmed = line.trimmed();
    const qsizetype equals = trimmed.indexOf(u'=');
    if (trimmed.startsWith(u';') || equals <= 0) {
        return std::nullopt;
    }
    const QString key = trimmed.left(equals).trimmed();
    if (key.isEmpty()) {
        return std::nullopt;
    }
    return KeyLine{key, trimmed.mid(equals + 1).trimmed()};
}

bool IsQuote(QChar c) {
    return c == u'"' || c == u'\'';
}

// Takes off one pair only. The size check keeps a lone quote, which is its own front and back,
// from counting as a pair.
QString Unquoted(const QString& value) {
    if (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front()) {
        return value.mid(1, value.size() - 2);
    }
    return value;
}

// Quotes a value that reading would otherwise change: blanks at its ends or
// a matching pair of quotes around it.
QString Quoted(const QString& value) {
    const bool needsQuotes = value.trimmed() != value || Unquoted(value) != value;
    return needsQuotes ? u'"' + value + u'"' : value;
}

bool IsBlank(const QString& line) {
    return line.trimmed().isEmpty();
}

bool OwnerMayWrite(const QString& path) {
    struct stat st {};
    if (::stat(PathBytes(path).constData(), &st) != 0) {
        return true;  // a new file
    }
    // The owner's bit is tested by itself because the access check lets root write to a file whose
    // mode says read-only.
    return (st.st_mode & S_IWUSR) != 0 && QFileInfo(path).isWritable();
}

}  // namespace

const QHash<QString, int>& ProfileFile::Section::Keys() const {
    if (keys)
        return *keys;
    keys.emplace();
    // Starts past the header, since a line such as "[a]=1" would otherwise count as a key. Only
    // lines that parse get into the index, which Value relies on.
    for (int i = 1; i < lines.size(); ++i) {
        if (const auto parsed = ParseKeyLine(lines[i])) {
            const QString folded = Fold(parsed->key);
            if (!keys->contains(folded)) {
                keys->insert(folded, i);
            }
        }
    }
    return *keys;
}

ProfileFile ProfileFile::Load(const QString& path) {
    // Only regular files are read: opening a FIFO or a device could block.
    if (!IsRegularFile(path)) {
        return {};
    }
    QFile file;
    if (!OpenForReading(file, path)) {
        return {};
    }
    return FromText(DecodeTextFile(file.readAll()));
}

ProfileFile ProfileFile::FromText(const QString& text) {
    ProfileFile profile;
    // CR LF, LF and a lone CR all end a line, so no value read can hold a
    // line break that saving it again would refuse. The text is gone
    // through line by line, without a list of all its lines.
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        const QString line = text.mid(start, end - start);
        if (end < text.size() && text[end] == u'\r' && end + 1 < text.size() &&
            text[end + 1] == u'\n')
            ++end;
        // For "a\r\nb" end is 2 here and the next line starts at 3. A line break at the very end
        // adds no empty line, so loading and saving again does not lengthen the file.
        start = end + 1;
        if (const auto name = SectionName(line)) {
            // AddSection builds a plain header; the line as read takes its place, so that its
            // blanks and any text after "]" survive a save.
            profile.AddSection(*name).lines.front() = line;
        } else if (profile.sections_.empty()) {
            profile.preamble_.append(line);
        } else {
            profile.sections_.back().lines.append(line);
        }
    }
    return profile;
}

ProfileFile::Section* ProfileFile::FindSection(const QString& name) {
    const QString folded = Fold(name);
    // A miss is remembered as well as a hit. The place is kept as an index because a pointer would
    // dangle once the vector grows.
    if (!lastValid_ || folded != lastName_) {
        lastIndex_ = -1;
        for (std::size_t i = 0; i < sections_.size(); ++i) {
            const QStringView found = SectionNameView(sections_[i].lines.front());
            if (found.compare(folded, Qt::CaseInsensitive) == 0) {
                lastIndex_ = static_cast<std::ptrdiff_t>(i);
                break;
            }
        }
        lastName_ = folded;
        lastValid_ = true;
    }
    return lastIndex_ < 0 ? nullptr : &sections_[static_cast<std::size_t>(lastIndex_)];
}

const ProfileFile::Section* ProfileFile::FindSection(const QString& name) const {
    // The cast is sound because the other overload changes nothing but mutable fields.
    return const_cast<ProfileFile*>(this)->FindSection(name);
}

ProfileFile::Section& ProfileFile::AddSection(const QString& name) {
    // A section looked up before may be this one.
    lastValid_ = false;
    sections_.push_back(Section{{u'[' + name + u']'}, std::nullopt});
    return sections_.back();
}

std::optional<QString> ProfileFile::Value(const QString& section, const QString& key) const {
    const Section* found = FindSection(section);
    if (found == nullptr) {
        return std::nullopt;
    }
    const QHash<QString, int>& keys = found->Keys();
    const auto it = keys.constFind(Fold(key));
    if (it == keys.cend()) {
        return std::nullopt;
    }
    return Unquoted(ParseKeyLine(found->lines[*it])->value);
}

bool ProfileFile::SetValue(const QString& section, const QString& key, const QString& value) {
    if (value.contains(u'\n') || value.contains(u'\r')) {
        return false;
    }
    const QString line = key + u'=' + Quoted(value);
    Section* target = FindSection(section);
    if (target == nullptr) {
        // The separating line must go in before AddSection, which may move the sections and leave
        // this reference dangling.
        QStringList& previous = sections_.empty() ? preamble_ : sections_.back().lines;
        if (!previous.isEmpty() && !IsBlank(previous.back())) {
            previous.append(QString());  // keep sections apart
        }
        target = &AddSection(section);
    }
    const QHash<QString, int>& keys = target->Keys();
    const auto it = keys.constFind(Fold(key));
    if (it != keys.cend()) {
        // The new line has the same folded key at the same position, so the index stays valid.
        target->lines[*it] = line;
        return true;
    }
    // Blank lines at the end of the section stay behind the new key: with "[A]", "x=1" and two
    // blank lines, end goes from 4 to 2. It stops at 1, so the header remains first.
    qsizetype end = target->lines.size();
    while (end > 1 && IsBlank(target->lines[end - 1])) {
        --end;
    }
    target->lines.insert(end, line);
    target->keys.reset();  // the lines after it have moved
    return true;
}

QString ProfileFile::ToText() const {
    QString text;
    const auto append = [&text](const QStringList& lines) {
        for (const QString& line : lines) {
            text += line;
            text += QStringLiteral("\r\n");
        }
    };
    append(preamble_);
    for (const Section& section : sections_) {
        append(section.lines);
    }
    return text;
}

bool ProfileFile::Save(const QString& path, QString* error) const {
    const auto fail = [error](const QString& reason) {
        if (error != nullptr) {
            *error = reason;
        }
        return false;
    };
    if (!OwnerMayWrite(path)) {
        return fail(QStringLiteral("The file is read-only."));
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return fail(file.errorString());
    }
    file.write(ToText().toUtf8());
    // Errors from the write above show up here: commit then fails and leaves the old file in
    // place.
    if (!file.commit()) {
        return fail(file.errorString());
    }
    return true;
}

QString ReadProfileString(const ProfileFile& file, const QString& section, const QString& key,
                          const QString& defaultValue, int bufferSize) {
    // A key that is present but empty gives "", not the default. The default is cut to the buffer
    // as well.
    const std::optional<QString> value = file.Value(section, key);
    return LeftChars(value.value_or(defaultValue), bufferSize - 1);
}

}  // namespace zorvel
