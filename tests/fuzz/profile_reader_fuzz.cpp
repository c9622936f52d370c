// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as a private-profile file: read as a filter file (every
// listing setting) and as a language file (every message), and every section
// and key the text seems to name looked up. Nothing may crash, and a file
// written out and parsed again must read the same.

#include <QRegularExpression>
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "settings/language.h"
#include "settings/profile_file.h"
#include "settings/settings_groups.h"
#include "util/encoding.h"

namespace zorvel::fuzz {
namespace {

// The section names and keys that the lines of text look like, a bounded
// number of each so that one input stays quick.
void LookUpNamedKeys(const ProfileFile& file, const QString& text) {
    constexpr int kMostNames = 64;
    QStringList sections{QString()};
    QStringList keys;
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("[\r\n]")))) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(u'[') && sections.size() < kMostNames)
            sections.append(trimmed.mid(1, trimmed.indexOf(u']') - 1));
        else if (trimmed.contains(u'=') && keys.size() < kMostNames)
            keys.append(trimmed.left(trimmed.indexOf(u'=')).trimmed());
    }
    const ProfileFile reparsed = ProfileFile::FromText(file.ToText());
    for (const QString& section : sections) {
        for (const QString& key : keys) {
            const std::optional<QString> value = file.Value(section, key);
            if (value != reparsed.Value(section, key))
                Fail("written file reads differently", section + u'/' + key);
            ReadProfileString(file, section, key, QStringLiteral("default"), kMessageBuffer);
        }
    }
}

}  // namespace
}  // namespace zorvel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zorvel;
    const QByteArray bytes = fuzz::InputBytes(data, size);
    const QString path = fuzz::WriteScratchFile(QStringLiteral("fuzz.ini"), bytes);

    const ProfileFile file = ProfileFile::Load(path);
    fuzz::LookUpNamedKeys(file, DecodeTextFile(bytes));

    Settings settings;
    LoadFilterFile(settings, path, FilterFileLoad::WithPathAndTarget,
                   ValueCodec(QLocale(QStringLiteral("en_US"))));

    Settings languageSettings;
    languageSettings.Language = QStringLiteral("fuzz.ini");
    const LanguageTexts texts = LoadLanguage(languageSettings, fuzz::ScratchFolder());
    // The buffer counts characters, so a pair of UTF-16 units is one.
    for (int n = 0; n < kMessageCount; ++n) {
        if (texts.messages.msg(n).toUcs4().size() >= kMessageBuffer)
            fuzz::Fail("message longer than its buffer", QString::number(n));
    }
    return 0;
}
