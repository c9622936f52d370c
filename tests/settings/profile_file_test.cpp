// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/profile_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QFile>

#include "support/qt_printers.h"
#include "support/test_files.h"

namespace zorvel {
namespace {

using test::ReadBytes;
using test::TempFolder;

// The order of the lines matters: the first of two equal keys and the first of two equal sections
// are the ones read. A key added below the second [zorvel 3.5] would not be found.
const QString kSample = QStringLiteral(
    "; a comment line, never a key\r\n"
    "[Zorvel 3.5]\r\n"
    "  FilterName  =  *.txt  \r\n"
    "Header=\"  spaced  \"\r\n"
    "Footer='single'\r\n"
    "Odd=\"unmatched'\r\n"
    "Empty=\r\n"
    "no equals sign here\r\n"
    "Twice=first\r\n"
    "twice=second\r\n"
    ";Hidden=comment\r\n"
    "[Other]\r\n"
    "FilterName=other section\r\n"
    "[zorvel 3.5]\r\n"
    "Late=a second section of the same name is not read\r\n");

struct ReadCase {
    const char* section;
    const char* key;
    // nullopt stands for a key that is not found, an empty string for a key with nothing after its
    // equals sign.
    std::optional<QString> expected;
};

TEST(ProfileFileRead, FollowsThePrivateProfileRules) {
    const ProfileFile file = ProfileFile::FromText(kSample);
    const ReadCase cases[] = {
        {"Zorvel 3.5", "FilterName", QStringLiteral("*.txt")},
        {"ZORVEL 3.5", "filtername", QStringLiteral("*.txt")},
        {"  Zorvel 3.5 ", "FilterName", QStringLiteral("*.txt")},
        {"Zorvel 3.5", "Header", QStringLiteral("  spaced  ")},
        {"Zorvel 3.5", "Footer", QStringLiteral("single")},
        {"Zorvel 3.5", "Odd", QStringLiteral("\"unmatched'")},
        {"Zorvel 3.5", "Empty", QString()},
        {"Zorvel 3.5", "Twice", QStringLiteral("first")},
        {"Zorvel 3.5", "no equals sign here", std::nullopt},
        {"Zorvel 3.5", "Hidden", std::nullopt},
        {"Zorvel 3.5", ";Hidden", std::nullopt},
        {"Zorvel 3.5", "Late", std::nullopt},
        {"Other", "FilterName", QStringLiteral("other section")},
        {"Missing", "FilterName", std::nullopt},
    };
    // Names match without regard to case or outer spaces. One matching pair of quotes is taken off
    // and the spaces inside it stay, while the unmatched pair of Odd is kept as text. The
    // commented line is found neither as Hidden nor as ;Hidden.
    for (const ReadCase& c : cases) {
        // Qt compares a null and an empty QString as equal, so the Empty case only proves that the
        // key was found.
        EXPECT_EQ(file.Value(QString::fromUtf8(c.section), QString::fromUtf8(c.key)), c.expected)
            << c.section << " / " << c.key;
    }
}

// Looking a section up, not finding it and then adding it: the next read
// finds it; reads alternate between sections and keys added on the way.
TEST(ProfileFileWrite, SectionsAddedAfterALookupAreFound) {
    ProfileFile file = ProfileFile::FromText(QStringLiteral("[A]\r\nk=a\r\n[B]\r\nk=b\r\n"));
    // This miss has to come first: a lookup that remembered "no section C" would still fail after
    // the section is added.
    EXPECT_EQ(file.Value(QStringLiteral("C"), QStringLiteral("k")), std::nullopt);
    ASSERT_TRUE(file.SetValue(QStringLiteral("c"), QStringLiteral("k"), QStringLiteral("c")));
    EXPECT_EQ(file.Value(QStringLiteral("C"), QStringLiteral("k")), QStringLiteral("c"));
    EXPECT_EQ(file.Value(QStringLiteral("a"), QStringLiteral("K")), QStringLiteral("a"));
    // The new line goes in at the end of [A] and pushes [B] down, so the reads that follow would
    // go wrong if a remembered position of a section were not brought up to date.
    ASSERT_TRUE(file.SetValue(QStringLiteral("A"), QStringLiteral("new"), QStringLiteral("1")));
    EXPECT_EQ(file.Value(QStringLiteral("B"), QStringLiteral("k")), QStringLiteral("b"));
    EXPECT_EQ(file.Value(QStringLiteral("A"), QStringLiteral("new")), QStringLiteral("1"));
    EXPECT_EQ(file.Value(QStringLiteral("A"), QStringLiteral("k")), QStringLiteral("a"));
    // The added section keeps the spelling it was written with, [c], and is set off by an empty
    // line.
    EXPECT_EQ(file.ToText(),
              QStringLiteral("[A]\r\nk=a\r\nnew=1\r\n[B]\r\nk=b\r\n\r\n[c]\r\nk=c\r\n"));
}

TEST(ProfileFileRead, LineEndsAndEncodings) {
    TempFolder folder;
    const QString lf = folder.Write(QStringLiteral("lf.ini"), "[S]\nName=caf\xC3\xA9\n");
    // E9 followed by a space is not valid UTF-8, so the file has to be read as Windows-1252, where
    // 80 is the euro sign; Latin-1 would give a control character.
    const QString ansi = folder.Write(QStringLiteral("ansi.ini"), "[S]\r\nName=caf\xE9 \x80\r\n");
    // The mark must be dropped before parsing, or the first line would not start with a bracket
    // and [S] would be missed. The last line has no line end and still counts.
    const QString bom = folder.Write(QStringLiteral("bom.ini"), "\xEF\xBB\xBF[S]\r\nName=x");
    EXPECT_EQ(ProfileFile::Load(lf).Value(QStringLiteral("S"), QStringLiteral("Name")),
              QStringLiteral("café"));
    EXPECT_EQ(ProfileFile::Load(ansi).Value(QStringLiteral("S"), QStringLiteral("Name")),
              QStringLiteral("café €"));
    EXPECT_EQ(ProfileFile::Load(bom).Value(QStringLiteral("S"), QStringLiteral("Name")),
              QStringLiteral("x"));
    // A lone CR ends a line too, so a value read never holds a line break
    // that writing it back would refuse.
    ProfileFile oldMac = ProfileFile::FromText(QStringLiteral("[S]\rName=a %p\rNext=b\r\n"));
    const std::optional<QString> name = oldMac.Value(QStringLiteral("S"), QStringLiteral("Name"));
    EXPECT_EQ(name, QStringLiteral("a %p"));
    EXPECT_TRUE(oldMac.SetValue(QStringLiteral("S"), QStringLiteral("Name"), name.value_or("")));
    // Missing files, folders and FIFOs read as empty, without blocking.
    const QString fifo = folder.file(QStringLiteral("pipe.ini"));
    // Nothing opens this pipe for writing, so an ordinary open for reading would wait forever and
    // hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& empty : {folder.file(QStringLiteral("missing.ini")), folder.path(), fifo}) {
        EXPECT_EQ(ProfileFile::Load(empty).ToText(), QString()) << empty.toStdString();
    }
}

TEST(ProfileFileRead, BufferKeepsOneCharacterLessThanItsSize) {
    // This character lies outside the basic plane, so a QString stores it as two units, a
    // surrogate pair.
    const QString smiley = QString::fromUtf8("\xF0\x9F\x98\x80");
    const ProfileFile file = ProfileFile::FromText(
        QStringLiteral("[S]\nLong=") + QString(300, u'x') + QStringLiteral("\nWide=ab") + smiley);
    // A buffer of 260 leaves room for 259 characters, one place being kept for the end mark, so
    // 300 are cut to 259.
    const QString longValue =
        ReadProfileString(file, QStringLiteral("S"), QStringLiteral("Long"), {}, 260);
    EXPECT_EQ(longValue, QString(259, u'x'));
    // A buffer of 4 holds three characters: the pair stays whole.
    EXPECT_EQ(ReadProfileString(file, QStringLiteral("S"), QStringLiteral("Wide"), {}, 4),
              QStringLiteral("ab") + smiley);
    EXPECT_EQ(ReadProfileString(file, QStringLiteral("S"), QStringLiteral("Gone"),
                                QStringLiteral("fallback"), 260),
              QStringLiteral("fallback"));
}

TEST(ProfileFileWrite, ReplacesInPlaceAppendsAndKeepsOtherLines) {
    ProfileFile file = ProfileFile::FromText(
        QStringLiteral("; keep me\n[First]\nA=1\n  b = 2\n\n[Second]\nC=3\n"));
    // The whole line is replaced: "  b = 2" becomes "B=two", with the caller's spelling and
    // without the indent, while the header stays [First].
    ASSERT_TRUE(file.SetValue(QStringLiteral("first"), QStringLiteral("B"), QStringLiteral("two")));
    // A new key goes after the last key of its section and before the empty line that parts it
    // from the next one.
    ASSERT_TRUE(file.SetValue(QStringLiteral("First"), QStringLiteral("New"), QStringLiteral("n")));
    ASSERT_TRUE(file.SetValue(QStringLiteral("Third"), QStringLiteral("D"), QStringLiteral("4")));
    // The text came in with bare LF ends; every line is written out with CR LF.
    EXPECT_EQ(file.ToText(), QStringLiteral("; keep me\r\n[First]\r\nA=1\r\nB=two\r\nNew=n\r\n\r\n"
                                            "[Second]\r\nC=3\r\n\r\n[Third]\r\nD=4\r\n"));
}

TEST(ProfileFileWrite, ValuesComeBackExactlyAsWritten) {
    const QString values[] = {QStringLiteral("  leading and trailing  "),
                              QStringLiteral("\"quoted\""),
                              QStringLiteral("'single'"),
                              QStringLiteral("\"open"),
                              QString(),
                              QStringLiteral("a=b;c")};
    ProfileFile file;
    // Reading trims spaces and strips paired quotes, so writing has to protect the values that
    // would lose them. In "a=b;c" neither the second equals sign nor the semicolon may end the
    // value.
    for (const QString& value : values) {
        ASSERT_TRUE(file.SetValue(QStringLiteral("S"), QStringLiteral("K"), value));
        // Parsing the written text anew tests what a file would hold, not what the object still
        // has in memory.
        const ProfileFile reread = ProfileFile::FromText(file.ToText());
        EXPECT_EQ(reread.Value(QStringLiteral("S"), QStringLiteral("K")), value)
            << value.toStdString();
    }
}

TEST(ProfileFileWrite, RefusesALineBreakInAValue) {
    ProfileFile file = ProfileFile::FromText(QStringLiteral("[S]\nK=old\n"));
    // If this were accepted, the second half would become a line of its own and set a key named
    // Format. The refusal leaves the old value in place.
    EXPECT_FALSE(
        file.SetValue(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("x\nFormat=3")));
    EXPECT_EQ(file.ToText(), QStringLiteral("[S]\r\nK=old\r\n"));
}

TEST(ProfileFileSave, WritesUtf8WithCrLfAndRefusesUnwritableTargets) {
    TempFolder folder;
    ProfileFile file;
    ASSERT_TRUE(file.SetValue(QStringLiteral("S"), QStringLiteral("Name"), QStringLiteral("café")));
    QString error;
    const QString target = folder.file(QStringLiteral("out.ini"));
    ASSERT_TRUE(file.Save(target, &error)) << error.toStdString();
    // The output has no byte order mark, and a section added to an empty file gets no empty line
    // before it.
    EXPECT_EQ(ReadBytes(target), QByteArray("[S]\r\nName=caf\xC3\xA9\r\n"));

    const QString readOnly = folder.Write(QStringLiteral("ro.ini"), "[S]\r\nName=old\r\n");
    // On POSIX systems, replacing a file by rename needs write permission only on its folder, so a
    // save done that way could overwrite this file despite its mode. The save must refuse it and
    // leave the bytes as they were.
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    EXPECT_FALSE(file.Save(readOnly, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadBytes(readOnly), QByteArray("[S]\r\nName=old\r\n"));

    // Without this the message of the failed save above would still be there and the last check
    // would prove nothing.
    error.clear();
    // Save does not create missing parent folders; it reports the failure.
    EXPECT_FALSE(file.Save(folder.file(QStringLiteral("no/such/folder/x.ini")), &error));
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace zorvel
