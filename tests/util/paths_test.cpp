// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/paths.h"

#include <gtest/gtest.h>

#include <string_view>

#include "support/qt_printers.h"

namespace zorvel {
namespace {

using namespace std::string_view_literals;

// The views carry their own length, so a text may hold a NUL in the middle. They point into string
// literals, which live as long as the program.
struct PathCase {
    std::u16string_view text;
    std::u16string_view expected;
};

// Copies by the view's length. Building from a plain pointer would stop at the first NUL and hide
// the cases that test it.
QString Text(std::u16string_view text) {
    return QStringView(text).toString();
}

// Takes a plain function pointer, so it serves the path functions that map one QString to another.
// A failure prints the input, which tells the cases apart.
void ExpectEach(QString (*function)(const QString&), std::initializer_list<PathCase> cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(function(Text(c.text)), Text(c.expected)) << Text(c.text).toStdString();
    }
}

// A separator already at the end is not doubled, and an empty path becomes the root "/".
TEST(Paths, AddSeparator) {
    ExpectEach(AddSeparator, {
                                 {u""sv, u"/"sv},
                                 {u"/"sv, u"/"sv},
                                 {u"/home/data"sv, u"/home/data/"sv},
                                 {u"/home/data/"sv, u"/home/data/"sv},
                                 {u"data"sv, u"data/"sv},
                             });
}

// A name without a dot is returned whole, so README is its own extension, while a dot at the end
// gives an empty one. The text is cut at the NUL before the last dot is sought; otherwise the
// fifth case would give "bak".
TEST(Paths, FileExtension) {
    ExpectEach(FileExtension, {
                                  {u"archive.tar.gz"sv, u"gz"sv},
                                  {u"README"sv, u"README"sv},
                                  {u".profile"sv, u"profile"sv},
                                  {u"name."sv, u""sv},
                                  {u"  notes.txt \0.bak"sv, u"txt"sv},
                                  {u"  README  "sv, u"README"sv},
                              });
}

// A path that ends in a slash has an empty name part.
TEST(Paths, FileNamePart) {
    ExpectEach(FileNamePart, {
                                 {u"/data/a.txt"sv, u"a.txt"sv},
                                 {u"a.txt"sv, u"a.txt"sv},
                                 {u"/data/"sv, u""sv},
                                 {u"/a"sv, u"a"sv},
                                 {u" /data/a.txt\0/junk/b"sv, u"a.txt"sv},
                             });
}

// The result has no slash at its end. The parent of "/a" is therefore empty, just as for the bare
// name "a.txt", and a caller cannot tell the root from no folder at all.
TEST(Paths, ParentPath) {
    ExpectEach(ParentPath, {
                               {u"/data/a.txt"sv, u"/data"sv},
                               {u"/x/y/z"sv, u"/x/y"sv},
                               {u"/a"sv, u""sv},
                               {u"a.txt"sv, u""sv},
                               {u"data/a.txt"sv, u"data"sv},
                               {u""sv, u""sv},
                               {u"/data/a.txt\0/junk/b"sv, u"/data"sv},
                           });
}

}  // namespace
}  // namespace zorvel
