#include "settings/profile_file.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include "util/encoding.h"
#include "util/files.h"
#include "util/path_bytes.h"
#include "util/text.h"

namespace zorvel {

namespace {

QString Fold(const QString& text) {
    return text.trimmed().toCaseFolded();
}

// The section name of a "[name]" line; nothing for other lines.
std::optional<QString> SectionName(const QString& line) {
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(u'[')) {
        return std::nullopt;
    }
    const qsizetype close = trimmed.indexOf(u']');
    return trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
}

struct KeyLine {
    QString key;
    QString value;
};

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
    return (st.st_mode & S_IWUSR) != 0 && QFileInfo(path).isWritable();
}

}  // namespace

void ProfileFile::Section::IndexKeys() {
    keys.clear();
    for (int i = 1; i < lines.size(); ++i) {
        if (const auto parsed = ParseKeyLine(lines[i])) {
            const QString folded = Fold(parsed->key);
            if (!keys.contains(folded)) {
                keys.insert(folded, i);
            }
        }
    }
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
    // line break that saving it again would refuse.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineEnd);
    if (!lines.isEmpty() && lines.back().isEmpty()) {
        lines.removeLast();  // the line end of the last line
    }
    for (const QString& line : lines) {
        if (const auto name = SectionName(line)) {
            profile.AddSection(*name).lines.front() = line;
        } else if (profile.sections_.empty()) {
            profile.preamble_.append(line);
        } else {
            profile.sections_.back().lines.append(line);
        }
    }
    for (Section& section : profile.sections_) {
        section.IndexKeys();
    }
    return profile;
}

ProfileFile::Section* ProfileFile::FindSection(const QString& name) {
    const auto it = sectionIndex_.constFind(Fold(name));
    return it == sectionIndex_.cend() ? nullptr : &sections_[static_cast<std::size_t>(*it)];
}

const ProfileFile::Section* ProfileFile::FindSection(const QString& name) const {
    return const_cast<ProfileFile*>(this)->FindSection(name);
}

ProfileFile::Section& ProfileFile::AddSection(const QString& name) {
    const QString folded = Fold(name);
    if (!sectionIndex_.contains(folded)) {
        sectionIndex_.insert(folded, static_cast<int>(sections_.size()));
    }
    sections_.push_back(Section{name, {u'[' + name + u']'}, {}});
    return sections_.back();
}

std::optional<QString> ProfileFile::Value(const QString& section, const QString& key) const {
    const Section* found = FindSection(section);
    if (found == nullptr) {
        return std::nullopt;
    }
    const auto it = found->keys.constFind(Fold(key));
    if (it == found->keys.cend()) {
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
        QStringList& previous = sections_.empty() ? preamble_ : sections_.back().lines;
        if (!previous.isEmpty() && !IsBlank(previous.back())) {
            previous.append(QString());  // keep sections apart
        }
        target = &AddSection(section);
    }
    const auto it = target->keys.constFind(Fold(key));
    if (it != target->keys.cend()) {
        target->lines[*it] = line;
        return true;
    }
    qsizetype end = target->lines.size();
    while (end > 1 && IsBlank(target->lines[end - 1])) {
        --end;
    }
    target->lines.insert(end, line);
    target->IndexKeys();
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
    if (!file.commit()) {
        return fail(file.errorString());
    }
    return true;
}

QString ReadProfileString(const ProfileFile& file, const QString& section, const QString& key,
                          const QString& defaultValue, int bufferSize) {
    const std::optional<QString> value = file.Value(section, key);
    return LeftChars(value.value_or(defaultValue), bufferSize - 1);
}

}  // namespace zorvel
