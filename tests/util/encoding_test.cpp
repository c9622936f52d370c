// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/encoding.h"

#include <gtest/gtest.h>

#include <string_view>

#include "support/qt_printers.h"

namespace zorvel {
namespace {

using namespace std::string_view_literals;

// Checks how bytes become text: DecodeTextFile on whole files, DecodeWindows1252 on single bytes
// and on all 256 at once. Bytes and Text turn the tables' literals into Qt types with their
// lengths kept, so a zero byte in the middle of a case survives on both sides of the comparison.
QByteArray Bytes(std::string_view bytes) {
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString Text(std::u16string_view text) {
    return QStringView(text).toString();
}

TEST(DecodeTextFile, Utf8WhenValidElseWindows1252) {
    const struct {
        std::string_view bytes;
        std::u16string_view expected;
    } cases[] = {
        {""sv, u""sv},
        {"plain text"sv, u"plain text"sv},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"sv, u"café € \U0001F600"sv},
        {"\xEF\xBB\xBFhello"sv, u"hello"sv},
        {"\xEF\xBB\xBF"sv, u""sv},
        // Only a leading byte-order mark is dropped.
        {"a\xEF\xBB\xBF"
         "b"sv,
         u"a\uFEFFb"sv},
        {"a\0b"sv, u"a\0b"sv},
        {"caf\xE9 \x80"sv, u"café €"sv},
        // A sequence cut off at the end of the file is not UTF-8 either.
        {"ab\xE2\x82"sv, u"ab\u00E2\u201A"sv},
        // Overlong forms and encoded surrogates are rejected as UTF-8.
        {"\xC0\xAF"sv, u"\u00C0\u00AF"sv},
        {"\xED\xA0\x80"sv, u"\u00ED\u00A0\u20AC"sv},
    };
    // The choice is made for the whole file: in "caf\xE9 \x80" the lone E9 is not valid UTF-8, so
    // 80 is read as Windows-1252 too and gives the euro sign.
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeTextFile(Bytes(c.bytes)), Text(c.expected))
            << Bytes(c.bytes).toHex().toStdString();
    }
}

TEST(DecodeWindows1252, MapsEveryByteToOneCharacter) {
    const struct {
        unsigned char byte;
        char16_t expected;
    } cases[] = {
        {0x00, 0x0000}, {0x41, 0x0041}, {0x7F, 0x007F}, {0x80, 0x20AC},
        {0x81, 0x0081}, {0x8A, 0x0160}, {0x99, 0x2122}, {0x9F, 0x0178},
        {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
    };
    for (const auto& c : cases) {
        const QString text = DecodeWindows1252(QByteArray(1, static_cast<char>(c.byte)));
        // Stops before text[0] is read from an empty result.
        ASSERT_EQ(text.size(), 1) << int(c.byte);
        EXPECT_EQ(text[0].unicode(), c.expected) << std::hex << int(c.byte);
    }

    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i) {
        all[i] = static_cast<char>(i);
    }
    const QString text = DecodeWindows1252(all);
    ASSERT_EQ(text.size(), 256);
    for (int i = 0; i < 256; ++i) {
        EXPECT_FALSE(text[i].isSurrogate()) << i;
        // Outside 0x80 to 0x9F the byte value is the character's code, so E9 gives U+00E9. Inside
        // that range the two can differ, as 80 gives U+20AC, and the table above samples it.
        if (i < 0x80 || i > 0x9F) {
            EXPECT_EQ(text[i].unicode(), i) << i;
        }
    }
}

}  // namespace
}  // namespace zorvel
