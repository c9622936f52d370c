// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_groups.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "support/qt_printers.h"
#include "support/test_files.h"

namespace zorvel {

// Found by the test framework next to the type.
inline void PrintTo(const UnreadableValue& value, std::ostream* out) {
    *out << value.key.toStdString() << '=' << value.found.toStdString() << " -> "
         << value.used.toStdString();
}

namespace {

using test::ReadBytes;
using test::TempFolder;

// Plays a system whose default printer has a known name, so a test can tell that name from a
// stored one and from the text for no printer.
class FixedDefaultPrinter final : public DefaultPrinterSource {
  public:
    explicit FixedDefaultPrinter(QString name) : name_(std::move(name)) {}
    QString DefaultPrinterName() const override { return name_; }

  private:
    QString name_;
};

// A fresh per-user store under a temporary XDG_CONFIG_HOME, in the en_US locale.
class SettingsTest : public ::testing::Test {
  protected:
    // The locale is fixed because the machine's own could make the texts of numbers and dates vary
    // from one run to another.
    SettingsTest()
        : user_(UserConfigFolder() + QStringLiteral("/Zorvel")),
          store_(user_, ValueCodec(QLocale(QStringLiteral("en_US")))) {}

    void LoadUser() { LoadAllSettings(settings_, store_, printers_); }
    // Makes the folder first, as a new config home has none, and replaces the whole file. The file
    // closes at the end of the function, so a load that follows sees the text in full.
    void WriteUserFile(const QByteArray& text) {
        QDir().mkpath(configHome_.path() + QStringLiteral("/Zorvel"));
        QFile file(configHome_.path() + QStringLiteral("/Zorvel/Zorvel 3.0.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    // A store opened afresh, as the next start of the program would.
    Settings Reload() {
        // Starts from defaults and a new store, so what comes back was in the file and not merely
        // in settings_ or store_.
        Settings fresh;
        IniUserStore user(UserConfigFolder() + QStringLiteral("/Zorvel"));
        SettingsStore store(user, ValueCodec(QLocale(QStringLiteral("en_US"))));
        LoadAllSettings(fresh, store, printers_);
        return fresh;
    }
    // Changes settings_ in place and returns the keys whose values could not be read; tests that
    // need only the change drop the list.
    std::vector<UnreadableValue> LoadFile(const QString& path, bool pathAndTarget) {
        return LoadFilterFile(
            settings_, path,
            pathAndTarget ? FilterFileLoad::WithPathAndTarget : FilterFileLoad::ListingSettings,
            store_.codec());
    }
    bool SaveFile(const QString& path, QString* error = nullptr) {
        return SaveFilterFile(settings_, path, store_.codec(), error);
    }

    // Has to stay above user_, whose path is taken from the config home: members are built in the
    // order they are declared, whatever the constructor lists. For the same reason user_ stays
    // above store_, which is built from it.
    test::ScopedConfigHome configHome_;
    TempFolder folder_{};  // separate from the config home, for filter files
    NoPrinters printers_;
    Settings settings_;
    IniUserStore user_;
    SettingsStore store_;
};

// The defaults of every key as a new filter file shows them.
const QByteArray kDefaultFilterFile =
    "[Zorvel 3.5]\r\nMarginLeft=20\r\nMarginRight=20\r\nMarginTop=15\r\nMarginBottom=20\r\n"
    "Port=True\r\nFontName=Courier New\r\nFontSize=10\r\n"
    "Header=Zorvel - %d %t   %p (%g)\r\nFooter=- %n -\r\nSubLevel=0\r\nFShow=10110\r\n"
    "TShow=1111\r\nFilter=1000\r\nFilterName=*.*\r\nFilterSizeMin=True\r\nFilterSize=0\r\n"
    "FilterDateMin=1980/01/01\r\nFilterDateMax=2039/12/31\r\nAttr=22002\r\nOrderBy=1\r\n"
    "OrderAZ=True\r\nSkipFolders=\r\nSkipFilteredFolders=False\r\nOneFileSystem=False\r\n"
    "SkipSystemFolders=True\r\nFormat=1\r\nKeepInCatalogue=False\r\nWebLinks=0\r\n"
    "WebLinkBase=\r\nPath=/data\r\nOutputTo=2\r\n";

TEST_F(SettingsTest, FreshUserGetsExactlyTheDefaults) {
    // Both start away from their defaults, so the checks fail if the load merely leaves fields as
    // they were.
    settings_.TextWidth = 5;
    settings_.FilterName = QStringLiteral("changed");
    LoadUser();
    EXPECT_EQ(settings_.TextViewer, QStringLiteral("xdg-open"));
    EXPECT_EQ(settings_.TextWidth, 80);
    EXPECT_EQ(settings_.TextHeight, 26);
    EXPECT_EQ(settings_.DateFormat, 5);
    EXPECT_FALSE(settings_.Inches);
    EXPECT_TRUE(settings_.ExitWhenDone);
    EXPECT_TRUE(settings_.FilesFirst);
    EXPECT_FALSE(settings_.CapitalizeNames);
    EXPECT_EQ(settings_.Language, QStringLiteral("english.ini"));
    EXPECT_EQ(settings_.PrinterName, QStringLiteral("(no printer)"));
    EXPECT_EQ(settings_.PrinterCopies, 1);
    EXPECT_EQ(settings_.PrinterDuplex, 1);
    EXPECT_EQ(settings_.PrinterQuality, -2);
    EXPECT_EQ(settings_.PrinterPaperBin, 1);
    EXPECT_EQ(settings_.LastTab, 1);
    EXPECT_EQ(settings_, Settings{});

    // Every listing setting, as written into a new filter file.
    settings_.Path = QStringLiteral("/data");
    // Screen is written as 2. This and the folder are the two lines of the expected text that are
    // not defaults.
    settings_.OutputTo = OutputTarget::Screen;
    const QString file = folder_.file(QStringLiteral("new.zvf"));
    ASSERT_TRUE(SaveFile(file));
    // The comparison is byte for byte, so it also fixes the order of the keys, their spelling and
    // the line ends.
    EXPECT_EQ(ReadBytes(file), kDefaultFilterFile);
}

TEST_F(SettingsTest, OlderShowKeyServesAsColumnAndAttributeDefaults) {
    // Ten digits split in the middle: 01001 goes to the five columns of FShow and 10201 to the
    // five states of Attr.
    WriteUserFile("[Settings]\nShow=0100110201\n");
    LoadUser();
    EXPECT_EQ(ValueCodec::EncodeFlags(settings_.FShow), QStringLiteral("01001"));
    EXPECT_EQ(ValueCodec::EncodeAttrStates(settings_.Attr), QStringLiteral("10201"));

    // The newer keys win over it.
    WriteUserFile("[Settings]\nShow=0100110201\nFShow=11111\nAttr=00000\n");
    const Settings reloaded = Reload();
    EXPECT_EQ(ValueCodec::EncodeFlags(reloaded.FShow), QStringLiteral("11111"));
    EXPECT_EQ(ValueCodec::EncodeAttrStates(reloaded.Attr), QStringLiteral("00000"));

    // A short Show is unusable: the keys' own defaults apply.
    WriteUserFile("[Settings]\nShow=01\n");
    const Settings shortShow = Reload();
    EXPECT_EQ(shortShow.FShow, Settings{}.FShow);
    EXPECT_EQ(shortShow.Attr, Settings{}.Attr);
}

TEST_F(SettingsTest, UnusableStoredValuesGiveTheKeysDefaults) {
    // The values fail in different ways: text for a number, a number out of range, too few digits,
    // a digit that is no valid state, or nothing at all. FShow=10 has two digits where five are
    // needed, and Attr=33333 uses 3 where the states are 0 to 2.
    WriteUserFile(
        "[Settings]\nTextWidth=wide\nDateFormat=9\nInches=maybe\nMarginLeft=\nFShow=10\n"
        "TShow=1x11\nFilterDateMin=someday\nFormat=7\nOrderBy=6\nPrinterCopies=0\n"
        "FontSize=99999\nAttr=33333\nFilter=\n");
    LoadUser();
    EXPECT_EQ(settings_, Settings{});
}

// OrderBy 0 keeps the order the system returned: it is a choice, not a
// value to replace with the default sort by name.
TEST_F(SettingsTest, StoredOrderByZeroKeepsTheSystemOrder) {
    WriteUserFile("[Settings]\nOrderBy=0\n");
    EXPECT_EQ(static_cast<int>(Reload().OrderBy), 0);
    // One below the lowest choice: this is out of range, so the default comes in.
    WriteUserFile("[Settings]\nOrderBy=-1\n");
    EXPECT_EQ(Reload().OrderBy, SortOrder::Name);
}

// A store file that is no INI text at all: every byte value, then the
// section with keys whose values are bytes no decoder takes.
TEST_F(SettingsTest, GarbageUserFileLoadsAsDefaults) {
    QByteArray garbage;
    // 7919 leaves 239 on division by 256, an odd number, so each run of 256 steps meets every byte
    // value once; 64 K bytes make 256 such runs.
    for (int i = 0; i < 64 * 1024; ++i)
        garbage.append(static_cast<char>((i * 7919) % 256));
    // The line break in front lets [Settings] start a line of its own. Format== gives the value =,
    // the next line has an empty key, and the last opens a section header without closing it.
    garbage += "\n[Settings]\nTextWidth=\xff\xfe\nFShow=\x01\x02\nFormat==\n=\n[\n";
    WriteUserFile(garbage);
    LoadUser();
    EXPECT_EQ(settings_, Settings{});
}

// 10 MB: the keys sit after a megabyte-long value and thousands of lines of
// other sections, and the long value comes back cut to its buffer.
TEST_F(SettingsTest, TenMegabyteFilterFileLoads) {
    QByteArray text = "[Other]\r\n";
    for (int i = 0; i < 100000; ++i)
        text += "key" + QByteArray::number(i) + "=some value of the other section\r\n";
    text += "[Zorvel 3.5]\r\nFilterName=" + QByteArray(1024 * 1024, 'n') + "\r\nFormat=2\r\n";
    // Fills up to exactly 10,485,760 bytes. The text so far ends with a line break, so the fill is
    // a single comment line.
    text += QByteArray(10 * 1024 * 1024 - text.size(), ';');
    ASSERT_GE(text.size(), 10 * 1024 * 1024);
    const QString file = folder_.Write(QStringLiteral("huge.zvf"), text);
    LoadFile(file, true);
    EXPECT_EQ(settings_.Format, ListFormat::TreeStyle);
    // The buffer takes 260 characters with one kept back, so 1,048,576 letters shrink to 259, and
    // Format on the next line is still read.
    EXPECT_EQ(settings_.FilterName, QString(259, u'n'));
    // The file has no Path, and a load that includes the folder then sets its default.
    EXPECT_EQ(settings_.Path, QStringLiteral("/"));
}

TEST_F(SettingsTest, GroupSavesReachTheStoreAtOnce) {
    settings_.Port = false;
    // 12.5 has an exact binary form, so it can be compared for equality after the trip through
    // text.
    settings_.MarginLeft = 12.5f;
    settings_.TextViewer = QStringLiteral("viewer, with a comma");
    settings_.CapitalizeNames = true;
    // Outer spaces, quotes, a semicolon, an equals sign, brackets and a backslash can each mean
    // something in INI text and must come back untouched.
    settings_.Header = QStringLiteral("  %d; \"%f\" = 100%% [x]\\y  ");
    settings_.FilterDateMax = QDateTime(QDate(2024, 2, 29), QTime(18, 30));
    settings_.Attr[kAttrHidden] = AttrState::Set;
    // store_ stays open while Reload reads the file, so the saves cannot put off writing until the
    // store is destroyed.
    ASSERT_TRUE(SaveGeneralSettings(settings_, store_));
    ASSERT_TRUE(SaveFilterSettings(settings_, store_));

    const Settings reloaded = Reload();
    EXPECT_FALSE(reloaded.Port);
    EXPECT_EQ(reloaded.MarginLeft, 12.5f);
    EXPECT_EQ(reloaded.TextViewer, QStringLiteral("viewer, with a comma"));
    EXPECT_TRUE(reloaded.CapitalizeNames);
    EXPECT_EQ(reloaded.Header, settings_.Header);
    EXPECT_EQ(reloaded.FilterDateMax, QDateTime(QDate(2024, 2, 29), QTime(18, 30)));
    EXPECT_EQ(reloaded.Attr[kAttrHidden], AttrState::Set);
}

// A value written by hand with unquoted commas is the text the user wrote,
// not the list the ini reader would make of it.
TEST_F(SettingsTest, HandWrittenCommaValuesReadBackAsWritten) {
    WriteUserFile(
        "[Settings]\nSkipFolders=@eaDir, .snapshot,#recycle\nFilterName=*.txt, *.doc\n"
        "Header=a, \"b, c\"\n");
    LoadUser();
    EXPECT_EQ(settings_.SkipFolders, QStringLiteral("@eaDir, .snapshot,#recycle"));
    EXPECT_EQ(settings_.FilterName, QStringLiteral("*.txt, *.doc"));
    EXPECT_EQ(settings_.Header, QStringLiteral("a, \"b, c\""));
}

TEST_F(SettingsTest, NoPrinterNameTakesTheSystemDefault) {
    const FixedDefaultPrinter office(QStringLiteral("Office"));
    LoadAllSettings(settings_, store_, office);
    EXPECT_EQ(settings_.PrinterName, QStringLiteral("Office"));

    // A name in the store wins over the system default. It is read through a second store, opened
    // after the file was written.
    WriteUserFile("[Settings]\nPrinterName=Lab\n");
    Settings other;
    IniUserStore user(UserConfigFolder() + QStringLiteral("/Zorvel"));
    SettingsStore store(user);
    LoadAllSettings(other, store, office);
    EXPECT_EQ(other.PrinterName, QStringLiteral("Lab"));
}

TEST_F(SettingsTest, UserStoreHonoursConfigHome) {
    settings_.TextWidth = 132;
    ASSERT_TRUE(SaveGeneralSettings(settings_, store_));
    const QByteArray stored =
        ReadBytes(configHome_.path() + QStringLiteral("/Zorvel/Zorvel 3.0.ini"));
    EXPECT_TRUE(stored.contains("[Settings]")) << stored.toStdString();
    EXPECT_TRUE(stored.contains("TextWidth=132")) << stored.toStdString();
}

TEST_F(SettingsTest, UnwritableUserStoreIsReported) {
    // The config home is a file, so no folder can be made in it.
    const QString blocker = folder_.Write(QStringLiteral("not-a-folder"), "x");
    // The path leads through a plain file, so making the folder has to fail, whoever runs the
    // test.
    IniUserStore user(blocker + QStringLiteral("/Zorvel"));
    SettingsStore store(user);
    QString error;
    EXPECT_FALSE(SaveGeneralSettings(settings_, store, &error));
    EXPECT_FALSE(error.isEmpty());
}

// A settings file that is a FIFO (or a folder) would block or fail every
// start: it is neither read nor written, and the store names it.
TEST_F(SettingsTest, ASettingsFileThatIsNoRegularFileIsLeftAlone) {
    const QString folder = folder_.MakeFolder(QStringLiteral("odd"));
    const QString fifo = folder + QStringLiteral("/Zorvel 3.0.ini");
    // Takes the very name the store would open. Opening a FIFO for reading normally waits for a
    // writer, so a load that tried would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    IniUserStore user(folder);
    SettingsStore store(user);
    Settings loaded;
    LoadAllSettings(loaded, store, FixedDefaultPrinter(QStringLiteral("Office")));
    EXPECT_EQ(loaded.TextWidth, Settings{}.TextWidth);
    EXPECT_EQ(user.RefusedFiles(), QStringList{fifo});

    QString error;
    EXPECT_FALSE(SaveGeneralSettings(loaded, store, &error));
    EXPECT_FALSE(error.isEmpty());
    struct stat info {};
    // Looks at the entry itself without opening it or following a link, and shows that the failed
    // save did not put a regular file in its place.
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(SettingsTest, FilterFileRoundTripByButtonAndByCommandLine) {
    settings_.FilterName = QStringLiteral("*.txt, *.doc");
    settings_.SubLevel = 3;
    settings_.Format = ListFormat::FullPathList;
    settings_.MarginTop = 7.25f;
    settings_.Path = QStringLiteral("/srv/share");
    settings_.OutputTo = OutputTarget::File;
    const QString file = folder_.file(QStringLiteral("round.zvf"));
    ASSERT_TRUE(SaveFile(file));
    const Settings saved = settings_;

    // The button's load keeps the folder and the output choice.
    settings_ = Settings{};
    settings_.Path = QStringLiteral("/home");
    // Both differ from the file, which holds /srv/share and the file target, so it shows whether
    // the load touched them.
    settings_.OutputTo = OutputTarget::Screen;
    LoadFile(file, false);
    EXPECT_EQ(settings_.FilterName, saved.FilterName);
    EXPECT_EQ(settings_.SubLevel, 3);
    EXPECT_EQ(settings_.Format, ListFormat::FullPathList);
    EXPECT_EQ(settings_.MarginTop, 7.25f);
    EXPECT_EQ(settings_.Path, QStringLiteral("/home"));
    EXPECT_EQ(settings_.OutputTo, OutputTarget::Screen);

    // The command line's load takes them as well.
    LoadFile(file, true);
    EXPECT_EQ(settings_.Path, QStringLiteral("/srv/share"));
    EXPECT_EQ(settings_.OutputTo, OutputTarget::File);
}

// The folders after the first follow Path as Path2, Path3 and so on; a
// file saved over one with more folders keeps none of the extra, and the
// button's load leaves the window's folders alone.
TEST_F(SettingsTest, FurtherFoldersAreKeptAfterPathAndEndAtAnEmptyKey) {
    settings_.Path = QStringLiteral("/srv/a");
    settings_.MorePaths = {QStringLiteral("/srv/b b"), QStringLiteral("/srv/c")};
    const QString file = folder_.file(QStringLiteral("roots.zvf"));
    ASSERT_TRUE(SaveFile(file));
    EXPECT_TRUE(ReadBytes(file).endsWith(
        "Path=/srv/a\r\nOutputTo=0\r\nPath2=/srv/b b\r\nPath3=/srv/c\r\n"));
    const Settings saved = settings_;
    settings_ = Settings{};
    LoadFile(file, true);
    EXPECT_EQ(ListedFolders(settings_), ListedFolders(saved));

    settings_.MorePaths = {QStringLiteral("/srv/d")};
    ASSERT_TRUE(SaveFile(file));
    EXPECT_TRUE(ReadBytes(file).endsWith("Path2=/srv/d\r\nPath3=\r\n"));
    settings_ = Settings{};
    LoadFile(file, true);
    EXPECT_EQ(settings_.MorePaths, QStringList{QStringLiteral("/srv/d")});

    settings_.MorePaths = {QStringLiteral("/home/mine")};
    LoadFile(file, false);
    EXPECT_EQ(settings_.MorePaths, QStringList{QStringLiteral("/home/mine")});
    // A file that names one folder gives one, whatever was listed before.
    const QString one = folder_.Write(QStringLiteral("one.zvf"), "[Zorvel 3.5]\r\nPath=/srv\r\n");
    LoadFile(one, true);
    EXPECT_EQ(ListedFolders(settings_), QStringList{QStringLiteral("/srv")});
}

TEST_F(SettingsTest, FilterFileNeverHoldsNorChangesUserKeys) {
    settings_.TextViewer = QStringLiteral("my-viewer");
    settings_.Language = QStringLiteral("german.ini");
    settings_.DateFormat = 2;
    settings_.PrinterName = QStringLiteral("Lab");
    settings_.LastTab = 3;
    const QString file = folder_.file(QStringLiteral("keys.zvf"));
    ASSERT_TRUE(SaveFile(file));
    const QString text = QString::fromUtf8(ReadBytes(file));
    // Printer stands for each key that begins with it. Show has a line break in front because
    // FShow= and TShow= belong in the file and would match without it.
    for (const char* userKey :
         {"TextViewer", "TextWidth", "TextHeight", "DateFormat", "Inches", "ExitWhenDone",
          "FilesFirst", "Language", "CapitalizeNames", "Printer", "LastTab", "\nShow="}) {
        EXPECT_FALSE(text.contains(QString::fromUtf8(userKey))) << userKey;
    }

    const QString full = folder_.Write(
        QStringLiteral("full.zvf"),
        "[Zorvel 3.5]\nTextViewer=evil\nLanguage=x.ini\nPrinterName=Other\nDateFormat=0\n");
    // Even the load that takes the most from a file leaves these keys alone; the values set at the
    // start must remain.
    LoadFile(full, true);
    EXPECT_EQ(settings_.TextViewer, QStringLiteral("my-viewer"));
    EXPECT_EQ(settings_.Language, QStringLiteral("german.ini"));
    EXPECT_EQ(settings_.PrinterName, QStringLiteral("Lab"));
    EXPECT_EQ(settings_.DateFormat, 2);
}

TEST_F(SettingsTest, SavingKeepsOtherSectionsAndLines) {
    const QString file = folder_.Write(
        QStringLiteral("shared.zvf"),
        "; notes of my own\r\n[Mine]\r\nColour=blue\r\n\r\n[Zorvel 3.5]\r\nformat=3\r\n"
        "Unknown=kept\r\n\r\n[After]\r\nX=1\r\n");
    // The lower-case format line is replaced where it stands and becomes Format=2. Keys the
    // section lacks follow its last line, Unknown=kept, and come before the blank line ahead of
    // [After].
    settings_.Format = ListFormat::TreeStyle;
    ASSERT_TRUE(SaveFile(file));
    const QString text = QString::fromUtf8(ReadBytes(file));
    EXPECT_TRUE(text.startsWith(
        QStringLiteral("; notes of my own\r\n[Mine]\r\nColour=blue\r\n\r\n[Zorvel 3.5]\r\n"
                       "Format=2\r\nUnknown=kept\r\nMarginLeft=20\r\n")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("OutputTo=0\r\n\r\n[After]\r\nX=1\r\n")))
        << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Format=")), 1);
}

// Values of every kind that cannot be read give way to their defaults, and
// the load names each with the text found and the default's text; values
// that read, absent keys and text keys are not named.
TEST_F(SettingsTest, FilterFileValuesThatCannotBeReadAreNamed) {
    // FontName is empty but is text, so it is not named, while the empty Format is. FilterDateMax
    // reads although it uses dots and a time of day.
    const QString file = folder_.Write(
        QStringLiteral("odd.zvf"),
        "[Zorvel 3.5]\r\nMarginLeft=wide\r\nPort=maybe\r\nFontName=\r\nTShow=1x11\r\n"
        "FilterSize=10 kb\r\nFilterDateMin=1. Mai 2024\r\nFilterDateMax=2024.05.01 14:30\r\n"
        "Attr=3\r\nOrderBy=9\r\nFormat=\r\nOutputTo=7\r\n");
    const auto unreadable = LoadFile(file, true);
    const std::vector<UnreadableValue> expected = {
        {QStringLiteral("MarginLeft"), QStringLiteral("wide"), QStringLiteral("20")},
        {QStringLiteral("Port"), QStringLiteral("maybe"), QStringLiteral("True")},
        {QStringLiteral("TShow"), QStringLiteral("1x11"), QStringLiteral("1111")},
        {QStringLiteral("FilterSize"), QStringLiteral("10 kb"), QStringLiteral("0")},
        {QStringLiteral("FilterDateMin"), QStringLiteral("1. Mai 2024"),
         QStringLiteral("1980/01/01")},
        {QStringLiteral("Attr"), QStringLiteral("3"), QStringLiteral("22002")},
        {QStringLiteral("OrderBy"), QStringLiteral("9"), QStringLiteral("1")},
        {QStringLiteral("Format"), QString(), QStringLiteral("1")},
        {QStringLiteral("OutputTo"), QStringLiteral("7"), QStringLiteral("0")},
    };
    // The vectors compare in order, so the order in which keys are named counts too.
    EXPECT_EQ(unreadable, expected);
    EXPECT_EQ(settings_.FilterSize, 0);
    EXPECT_EQ(settings_.FilterDateMin, Settings{}.FilterDateMin);
    EXPECT_EQ(settings_.OutputTo, OutputTarget::Printer);

    // The end of the range keeps its time of day through a load and a save;
    // a whole day is written as ever.
    EXPECT_EQ(settings_.FilterDateMax, QDateTime(QDate(2024, 5, 1), QTime(14, 30)));
    const QString saved = folder_.file(QStringLiteral("saved.zvf"));
    ASSERT_TRUE(SaveFile(saved));
    const QByteArray text = ReadBytes(saved);
    EXPECT_TRUE(text.contains("\r\nFilterDateMin=1980/01/01\r\nFilterDateMax=2024/05/01 14:30\r\n"))
        << text.toStdString();
    // Cleared so that the date checked below can only come from the saved file.
    settings_ = Settings{};
    EXPECT_TRUE(LoadFile(saved, true).empty());
    EXPECT_EQ(settings_.FilterDateMax, QDateTime(QDate(2024, 5, 1), QTime(14, 30)));
}

TEST_F(SettingsTest, MoreColumnsGoThroughFilterFilesAndTheUserStore) {
    const QString file = folder_.file(QStringLiteral("more.zvf"));
    settings_.MoreColumns = {MoreColumn::Type, MoreColumn::Owner};
    ASSERT_TRUE(SaveFile(file));
    EXPECT_TRUE(ReadBytes(file).contains("\r\nTShow=1111\r\nMoreColumns=type,owner\r\n"));
    settings_ = Settings{};
    EXPECT_TRUE(LoadFile(file, false).empty());
    EXPECT_EQ(settings_.MoreColumns, (std::vector{MoreColumn::Type, MoreColumn::Owner}));

    // Cleared, the old value does not linger in the file it is saved over.
    settings_.MoreColumns.clear();
    ASSERT_TRUE(SaveFile(file));
    EXPECT_TRUE(ReadBytes(file).contains("\r\nMoreColumns=\r\n"));
    settings_.MoreColumns = {MoreColumn::Link};
    LoadFile(file, false);
    EXPECT_TRUE(settings_.MoreColumns.empty());

    // The per-user store keeps them too; an id it does not know is named.
    settings_.MoreColumns = {MoreColumn::Checksum, MoreColumn::Changed};
    ASSERT_TRUE(SaveColumnSettings(settings_, store_, nullptr));
    settings_ = Settings{};
    LoadUser();
    EXPECT_EQ(settings_.MoreColumns, (std::vector{MoreColumn::Checksum, MoreColumn::Changed}));
    const QString odd = folder_.Write(QStringLiteral("odd-more.zvf"),
                                      "[Zorvel 3.5]\r\nMoreColumns=owner,colour\r\n");
    const std::vector<UnreadableValue> expected = {
        {QStringLiteral("MoreColumns"), QStringLiteral("owner,colour"), QString()}};
    EXPECT_EQ(LoadFile(odd, false), expected);
    EXPECT_TRUE(settings_.MoreColumns.empty());
}

TEST_F(SettingsTest, OneKeyFileResetsEveryOtherListingSetting) {
    settings_.SubLevel = 4;
    settings_.Port = false;
    settings_.OrderBy = SortOrder::Size;
    settings_.TextWidth = 100;  // a per-user key: untouched
    const QString file =
        folder_.Write(QStringLiteral("one.zvf"), "[Zorvel 3.5]\r\nFilterName=*.log\r\n");
    LoadFile(file, false);
    // Defaults plus the one key in the file and the per-user width: SubLevel, Port and OrderBy
    // must be back at their defaults.
    Settings expected;
    expected.FilterName = QStringLiteral("*.log");
    expected.TextWidth = 100;
    EXPECT_EQ(settings_, expected);

    // A missing file, or one without the section, resets them all.
    settings_.SubLevel = 4;
    // A file that is not there counts as one without keys.
    LoadFile(folder_.file(QStringLiteral("missing.zvf")), false);
    EXPECT_EQ(settings_.SubLevel, 0);
    EXPECT_EQ(settings_.FilterName, QStringLiteral("*.*"));
}

TEST_F(SettingsTest, LowerCaseKeysAndLongValues) {
    const QByteArray longName(300, 'n');
    const QString file =
        folder_.Write(QStringLiteral("lower.zvf"),
                      "[zorvel 3.5]\nsublevel=2\nfshow=11111\nfiltername=" + longName +
                          "\nport=false\npath=/tmp/x\noutputto=1\n");
    // Section and keys are matched without regard to letter case; outputto=1 means the file
    // target.
    LoadFile(file, true);
    EXPECT_EQ(settings_.SubLevel, 2);
    EXPECT_EQ(ValueCodec::EncodeFlags(settings_.FShow), QStringLiteral("11111"));
    EXPECT_FALSE(settings_.Port);
    EXPECT_EQ(settings_.FilterName, QString(259, u'n'));
    EXPECT_EQ(settings_.Path, QStringLiteral("/tmp/x"));
    EXPECT_EQ(settings_.OutputTo, OutputTarget::File);
}

TEST_F(SettingsTest, FilterFileFromAnotherSystemLoads) {
    LoadFile(QStringLiteral(ZORVEL_TEST_DATA_DIR "/windows-1252.zvf"), true);
    // The euro sign here and the long dash in Header have codes in Windows-1252 but not in
    // Latin-1, so decoding as Latin-1 would fail the test.
    EXPECT_EQ(settings_.FilterName, QStringLiteral("résumé*.doc, €*.xls"));
    EXPECT_EQ(settings_.SubLevel, 2);
    EXPECT_EQ(settings_.Format, ListFormat::FullPathList);
    EXPECT_EQ(settings_.Header, QStringLiteral("  Zorvel – %d  "));
    EXPECT_EQ(settings_.Path, QStringLiteral("/srv/büro"));
    EXPECT_EQ(settings_.OutputTo, OutputTarget::File);
}

TEST_F(SettingsTest, OutOfRangeTargetFallsBackToPrinter) {
    // Starts at another target, so that the printer can only come from the fallback.
    settings_.OutputTo = OutputTarget::Screen;
    LoadFile(folder_.Write(QStringLiteral("t.zvf"), "[Zorvel 3.5]\nOutputTo=7\n"), true);
    EXPECT_EQ(settings_.OutputTo, OutputTarget::Printer);
    EXPECT_EQ(settings_.Path, QStringLiteral("/"));
}

TEST_F(SettingsTest, FailedFilterFileSaveIsReportedAndWritesNothing) {
    QString error;
    const QString readOnly =
        folder_.Write(QStringLiteral("ro.zvf"), "[Zorvel 3.5]\r\nFormat=3\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    EXPECT_FALSE(SaveFile(readOnly, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadBytes(readOnly), QByteArray("[Zorvel 3.5]\r\nFormat=3\r\n"));

    error.clear();
    EXPECT_FALSE(SaveFile(folder_.file(QStringLiteral("gone/x.zvf")), &error));
    EXPECT_FALSE(error.isEmpty());

    // A folder whose name holds a line break cannot be stored in a profile line.
    error.clear();
    settings_.Path = QStringLiteral("/tmp/two\nlines");
    const QString target = folder_.file(QStringLiteral("newline.zvf"));
    EXPECT_FALSE(SaveFile(target, &error));
    EXPECT_FALSE(error.isEmpty());
    // Nothing is left under the target name, not even an empty file.
    EXPECT_FALSE(QFile::exists(target));
}

}  // namespace
}  // namespace zorvel
