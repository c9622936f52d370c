// SPDX-License-Identifier: GPL-3.0-or-later
// Names as bytes: every byte sequence comes back exactly from its text, valid
// UTF-8 reads as itself, and only the escaped bytes show as U+FFFD.

#include "util/path_bytes.h"

#include <gtest/gtest.h>

#include "support/qt_printers.h"

namespace zorvel {
namespace {

TEST(PathBytes, EverySequenceComesBackByteForByte) {
    const QByteArray cases[] = {
        "",
        "plain/name.txt",
        "caf\xc3\xa9 \xe6\x97\xa5\xf0\x9f\x98\x80",  // valid: two, three and four bytes
        "caf\xe9",                                   // Latin-1
        "\xff\xfe",
        "cut \xc3",  // a sequence cut short
        "\xc0\xaf overlong",
        "\xed\xa0\x80 surrogate",
        "\xf4\x90\x80\x80 past the last code point",
        "\x80 stray continuation",
        "\xf0\x90\x82\x80 U+10080, whose low half looks like an escape",
        "\xef\xbb\xbf a byte-order mark first",
        "\xef\xbb\xbf\xef\xbb\xbf two of them",
        "\xff\xef\xbb\xbf a byte-order mark after an escaped byte",
    };
    for (const QByteArray& bytes : cases) {
        const QString text = PathFromBytes(bytes);
        EXPECT_EQ(PathBytes(text), bytes) << bytes.toHex().toStdString();
        if (DecodeUtf8(bytes).toUtf8() == bytes) {
            EXPECT_EQ(text, DecodeUtf8(bytes));  // valid text is read as itself
            EXPECT_EQ(PathForDisplay(text), text);
        }
    }
}

// A name may begin with U+FEFF, which QString::fromUtf8 takes for a mark
// to drop; it stays a character of the name.
TEST(PathBytes, AByteOrderMarkIsPartOfTheName) {
    EXPECT_EQ(DecodeUtf8("\xef\xbb\xbfnotes"), QStringLiteral("\uFEFFnotes"));
    EXPECT_EQ(DecodeUtf8("\xef\xbb"), QString::fromUtf8("\xef\xbb"));  // a cut one is not
    EXPECT_EQ(PathFromBytes("\xff\xef\xbb\xbfx"), QString(QChar(0xDCFF)) + u'\uFEFF' + u'x');
}

TEST(PathBytes, EscapedBytesShowAsTheReplacementCharacter) {
    EXPECT_EQ(PathFromBytes("caf\xe9").size(), 4);
    EXPECT_EQ(PathForDisplay(PathFromBytes("caf\xe9/\xff\xfe")),
              QStringLiteral("caf\uFFFD/\uFFFD\uFFFD"));
    EXPECT_EQ(PathForDisplay(PathFromBytes("\xc3\xa9\xc3")), QStringLiteral("\u00E9\uFFFD"));
}

}  // namespace
}  // namespace zorvel
