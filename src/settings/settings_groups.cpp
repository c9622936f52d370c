// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_groups.h"

#include <limits>
#include <vector>

#include "settings/profile_file.h"

namespace zorvel {

namespace {

// Moves the options between a Settings record and a SettingsStore, which stands for the per-user
// store or for one filter file. The key lists are templates run with either KeyLoader or KeySaver,
// so reading and writing share their keys, order and routes. LoadGroup and SaveGroup run one list;
// LoadEveryGroup and SaveAllSettings run the groups in turn, and filter files add the folders and
// the output choice. A new option needs a field in Settings and a line in one list. This constant
// supplies the defaults for absent and unusable values, so they are written down only in Settings.
const Settings kDefaults{};

// Which store a key lives in: only the per-user store, or the per-user store
// and filter files alike.
enum class Route { User, Both };

// Reads keys into Settings: the stored text, or the default's own text when
// the key is absent, decoded; the default when that text is unusable, noted
// in *unreadable when given.
class KeyLoader {
  public:
    // The loader keeps references, so the record, the store and the list must outlive it. Without
    // a list, unusable values give way to their defaults unreported.
    KeyLoader(Settings& settings, SettingsStore& store,
              std::vector<UnreadableValue>* unreadable = nullptr)
        : settings_(settings), store_(store), unreadable_(unreadable) {}

    // Any text is accepted, so a text key is never noted as unreadable.
    void Text(Route route, const QString& key, QString Settings::*field) {
        Decode(route, key, field, kDefaults.*field, kDefaults.*field,
               [](const QString& text) { return std::optional<QString>(text); });
    }

    // The default is encoded and then decoded like a stored value, so that absent and present keys
    // take the same path through Decode. The other typed methods work this way too.
    void Bool(Route route, const QString& key, bool Settings::*field) {
        const QString defaultText = ValueCodec::EncodeBool(kDefaults.*field);
        Decode(route, key, field, defaultText, defaultText, ValueCodec::DecodeBool);
    }

    // The limits default to the whole range of T, which keeps the cast below from cutting a number
    // short. With narrower limits a number outside them is unusable: DateFormat takes 0 to 5, so a
    // stored 7 gives the default 5 and a note in the list.
    template <class T>
    void Int(Route route, const QString& key, T Settings::*field,
             std::int64_t low = std::numeric_limits<T>::min(),
             std::int64_t high = std::numeric_limits<T>::max()) {
        const QString defaultText = ValueCodec::EncodeInt(kDefaults.*field);
        Decode(route, key, field, defaultText, defaultText,
               [low, high](const QString& text) -> std::optional<T> {
                   if (const auto number = ValueCodec::DecodeInt(text, low, high)) {
                       return static_cast<T>(*number);
                   }
                   return std::nullopt;
               });
    }

    // A choice among the values of an enum, stored as their numbers; only
    // low to high are taken.
    template <class E>
    void Choice(Route route, const QString& key, E Settings::*field, std::int64_t low,
                std::int64_t high) {
        const QString defaultText =
            ValueCodec::EncodeInt(static_cast<std::int64_t>(kDefaults.*field));
        Decode(route, key, field, defaultText, defaultText,
               [low, high](const QString& text) -> std::optional<E> {
                   if (const auto number = ValueCodec::DecodeInt(text, low, high)) {
                       // The enums have a fixed underlying type, so a number without a named value
                       // is still valid to hold. OrderBy depends on this for 0, which stands for
                       // unsorted.
                       return static_cast<E>(*number);
                   }
                   return std::nullopt;
               });
    }

    void Real(Route route, const QString& key, float Settings::*field) {
        // Reals and dates go through the store's own codec object, not through static functions,
        // so the default must be encoded by the same codec that decodes it. The lambda may hold a
        // reference because Decode calls it before returning.
        const ValueCodec& codec = store_.codec();
        const QString defaultText = codec.EncodeReal(kDefaults.*field);
        Decode(route, key, field, defaultText, defaultText,
               [&codec](const QString& text) { return codec.DecodeReal(text); });
    }

    void Date(Route route, const QString& key, QDateTime Settings::*field) {
        const ValueCodec& codec = store_.codec();
        const QString defaultText = codec.EncodeDate(kDefaults.*field);
        Decode(route, key, field, defaultText, defaultText,
               [&codec](const QString& text) { return codec.DecodeDate(text); });
    }

    // fallback, when given, is read in place of the key's own default text.
    template <std::size_t N>
    void Flags(Route route, const QString& key, std::array<bool, N> Settings::*field,
               const std::optional<QString>& fallback = std::nullopt) {
        const QString defaultText = ValueCodec::EncodeFlags(kDefaults.*field);
        // The fallback is only what gets read when the key is absent. If it proves unusable
        // itself, the field takes the built-in default, and that default's text is what the note
        // reports as used.
        Decode(route, key, field, fallback.value_or(defaultText), defaultText,
               ValueCodec::DecodeFlags<N>);
    }

    void MoreColumns(Route route, const QString& key, std::vector<MoreColumn> Settings::*field) {
        const QString defaultText = ValueCodec::EncodeMoreColumns(kDefaults.*field);
        Decode(route, key, field, defaultText, defaultText, ValueCodec::DecodeMoreColumns);
    }

    void AttrStates(Route route, const QString& key,
                    std::array<AttrState, kAttrCount> Settings::*field,
                    const std::optional<QString>& fallback) {
        const QString defaultText = ValueCodec::EncodeAttrStates(kDefaults.*field);
        Decode(route, key, field, fallback.value_or(defaultText), defaultText,
               ValueCodec::DecodeAttrStates);
    }

    // The kind is stored as its textual id, not as the number of the enum value.
    void Checksum(Route route, const QString& key, ChecksumKind Settings::*field) {
        const QString defaultText = ChecksumKindId(kDefaults.*field);
        Decode(route, key, field, defaultText, defaultText,
               [](const QString& text) { return ChecksumKindFromId(text); });
    }

    // An older key that is only read, to serve as another key's default.
    std::optional<QString> Legacy(const QString& key, const QString& defaultText) {
        // The route is Both, so that older filter files are asked for the key as well as the
        // per-user store.
        return Read(Route::Both, key, defaultText);
    }

  private:
    // A filter file carries no per-user options. Skipping them leaves the fields with what the
    // caller had in them, such as the text viewer.
    bool Skipped(Route route) const { return route == Route::User && store_.IsFilterFile(); }

    QString Read(Route route, const QString& key, const QString& defaultText) {
        return route == Route::User
                   ? store_.ReadUserSetting(kAppName, kUserSection, key, defaultText)
                   : store_.ReadSetting(kAppName, kUserSection, key, defaultText);
    }

    // readText is read when the key is absent; usedText is the text of the
    // default that an unusable value gives way to.
    template <class T, class Decoder>
    void Decode(Route route, const QString& key, T Settings::*field, const QString& readText,
                const QString& usedText, Decoder decode) {
        // This must come before anything is assigned: going on would put defaults over the user's
        // own options whenever a filter file is loaded.
        if (Skipped(route)) {
            return;
        }
        const QString text = Read(route, key, readText);
        const auto value = decode(text);
        // The note names the new key even when the text came from an older one, because the
        // fallback arrives here as readText.
        if (!value && unreadable_ != nullptr) {
            unreadable_->push_back(UnreadableValue{key, text, usedText});
        }
        // The field is assigned whether or not the key was stored. A filter file that lacks a key
        // therefore resets that option to its default instead of keeping the value the record had
        // before.
        settings_.*field = value.value_or(kDefaults.*field);
    }

    Settings& settings_;
    SettingsStore& store_;
    std::vector<UnreadableValue>* unreadable_;
};

// Writes keys from Settings, with the same calls as KeyLoader.
class KeySaver {
  public:
    KeySaver(const Settings& settings, SettingsStore& store) : settings_(settings), store_(store) {}

    void Text(Route route, const QString& key, QString Settings::*field) {
        Write(route, key, settings_.*field);
    }
    void Bool(Route route, const QString& key, bool Settings::*field) {
        Write(route, key, ValueCodec::EncodeBool(settings_.*field));
    }
    // The two limits are accepted only so that the key lists compile for both classes. Nothing is
    // checked on writing; a number outside the limits is stored and then refused on the next load.
    template <class T>
    void Int(Route route, const QString& key, T Settings::*field, std::int64_t = 0,
             std::int64_t = 0) {
        Write(route, key, ValueCodec::EncodeInt(settings_.*field));
    }
    template <class E>
    void Choice(Route route, const QString& key, E Settings::*field, std::int64_t, std::int64_t) {
        Write(route, key, ValueCodec::EncodeInt(static_cast<std::int64_t>(settings_.*field)));
    }
    void Real(Route route, const QString& key, float Settings::*field) {
        Write(route, key, store_.codec().EncodeReal(settings_.*field));
    }
    void Date(Route route, const QString& key, QDateTime Settings::*field) {
        Write(route, key, store_.codec().EncodeDate(settings_.*field));
    }
    // The fallback is ignored, since a save writes the current key from the record and has no use
    // for an older one.
    template <std::size_t N>
    void Flags(Route route, const QString& key, std::array<bool, N> Settings::*field,
               const std::optional<QString>& = std::nullopt) {
        Write(route, key, ValueCodec::EncodeFlags(settings_.*field));
    }
    // A filter file that shows none of the more columns keeps the form it
    // always had: the key goes in only with columns, or to clear old ones.
    void MoreColumns(Route route, const QString& key, std::vector<MoreColumn> Settings::*field) {
        const QString text = ValueCodec::EncodeMoreColumns(settings_.*field);
        const QString absent(u'\n');  // no stored value holds a line break
        // With no columns chosen, a filter file without the key is left alone, while one that
        // holds "owner" gets an empty value; otherwise the old column would come back on the next
        // load. The per-user store gets the key in either case.
        if (text.isEmpty() && store_.IsFilterFile() &&
            store_.ReadSetting(kAppName, kUserSection, key, absent) == absent)
            return;
        Write(route, key, text);
    }
    void AttrStates(Route route, const QString& key,
                    std::array<AttrState, kAttrCount> Settings::*field,
                    const std::optional<QString>&) {
        Write(route, key, ValueCodec::EncodeAttrStates(settings_.*field));
    }
    // Likewise a filter file keeps its form while the kind is the default.
    void Checksum(Route route, const QString& key, ChecksumKind Settings::*field) {
        // The line break serves as the default text again, so that a key stored with an empty
        // value is not mistaken for an absent one.
        const QString absent(u'\n');
        if (settings_.*field == kDefaults.*field && store_.IsFilterFile() &&
            store_.ReadSetting(kAppName, kUserSection, key, absent) == absent)
            return;
        Write(route, key, ChecksumKindId(settings_.*field));
    }
    // Nothing is read or written here, so a save never creates the older key. Callers in the key
    // lists must cope with the empty result.
    std::optional<QString> Legacy(const QString&, const QString&) { return std::nullopt; }

  private:
    // KeySaver has no counterpart to Skipped: per-user keys are handed to the store for a filter
    // file too, through the separate call for them.
    void Write(Route route, const QString& key, const QString& value) {
        if (route == Route::User) {
            store_.WriteUserSetting(kAppName, kUserSection, key, value);
        } else {
            store_.WriteSetting(kAppName, kUserSection, key, value);
        }
    }

    const Settings& settings_;
    SettingsStore& store_;
};

// The key lists, in the order in which they are read and written. The
// per-user keys come first; filter files see only the "Both" keys, so a new
// filter file lists its keys in this order.

template <class Io>
void GeneralKeys(Io& io) {
    io.Text(Route::User, QStringLiteral("TextViewer"), &Settings::TextViewer);
    io.Int(Route::User, QStringLiteral("TextWidth"), &Settings::TextWidth);
    io.Int(Route::User, QStringLiteral("TextHeight"), &Settings::TextHeight);
    // The limits count on loading only. They have to include the default, or the default's own
    // text would be refused and noted for a file that lacks the key.
    io.Int(Route::User, QStringLiteral("DateFormat"), &Settings::DateFormat, 0, 5);
    io.Bool(Route::User, QStringLiteral("Inches"), &Settings::Inches);
    io.Bool(Route::User, QStringLiteral("ExitWhenDone"), &Settings::ExitWhenDone);
    io.Bool(Route::User, QStringLiteral("FilesFirst"), &Settings::FilesFirst);
    io.Text(Route::User, QStringLiteral("Language"), &Settings::Language);
    io.Bool(Route::User, QStringLiteral("CapitalizeNames"), &Settings::CapitalizeNames);
    // 0 has to stay within the limits, as it is the default and means that the number of threads
    // is chosen from the processors.
    io.Int(Route::User, QStringLiteral("ReadThreads"), &Settings::ReadThreads, 0, 1024);
    io.Text(Route::User, QStringLiteral("Catalogue"), &Settings::Catalogue);
    io.Real(Route::Both, QStringLiteral("MarginLeft"), &Settings::MarginLeft);
    io.Real(Route::Both, QStringLiteral("MarginRight"), &Settings::MarginRight);
    io.Real(Route::Both, QStringLiteral("MarginTop"), &Settings::MarginTop);
    io.Real(Route::Both, QStringLiteral("MarginBottom"), &Settings::MarginBottom);
    io.Bool(Route::Both, QStringLiteral("Port"), &Settings::Port);
    io.Text(Route::Both, QStringLiteral("FontName"), &Settings::FontName);
    io.Int(Route::Both, QStringLiteral("FontSize"), &Settings::FontSize);
    io.Text(Route::Both, QStringLiteral("Header"), &Settings::Header);
    io.Text(Route::Both, QStringLiteral("Footer"), &Settings::Footer);
}

template <class Io>
void ColumnKeys(Io& io) {
    io.Int(Route::Both, QStringLiteral("SubLevel"), &Settings::SubLevel);
    // The older key must be read before FShow, which takes its text when FShow is absent. The text
    // given here describes the default columns, name, size and date, so a store with neither key
    // ends up with the defaults.
    const std::optional<QString> show = io.Legacy(QStringLiteral("Show"), QStringLiteral("10110"));
    io.Flags(Route::Both, QStringLiteral("FShow"), &Settings::FShow, show);
    io.Flags(Route::Both, QStringLiteral("TShow"), &Settings::TShow);
    io.MoreColumns(Route::Both, QStringLiteral("MoreColumns"), &Settings::MoreColumns);
    io.Checksum(Route::Both, QStringLiteral("ChecksumKind"), &Settings::ChecksumKind);
}

// These keys are per-user throughout, so a filter file neither sets nor changes the printer when
// it is loaded.
template <class Io>
void PrinterKeys(Io& io) {
    io.Text(Route::User, QStringLiteral("PrinterName"), &Settings::PrinterName);
    io.Int(Route::User, QStringLiteral("PrinterCopies"), &Settings::PrinterCopies, 1, 999);
    io.Int(Route::User, QStringLiteral("PrinterDuplex"), &Settings::PrinterDuplex, 1, 3);
    // The accepted numbers are negative: -4 to -1, with -2 as the default. A stored 0 or 600 is
    // refused.
    io.Int(Route::User, QStringLiteral("PrinterQuality"), &Settings::PrinterQuality, -4, -1);
    io.Int(Route::User, QStringLiteral("PrinterPaperBin"), &Settings::PrinterPaperBin);
    io.Text(Route::User, QStringLiteral("PaperSize"), &Settings::PaperSize);
}

template <class Io>
void FilterKeys(Io& io) {
    io.Flags(Route::Both, QStringLiteral("Filter"), &Settings::Filter);
    io.Text(Route::Both, QStringLiteral("FilterName"), &Settings::FilterName);
    io.Bool(Route::Both, QStringLiteral("FilterSizeMin"), &Settings::FilterSizeMin);
    io.Int(Route::Both, QStringLiteral("FilterSize"), &Settings::FilterSize);
    io.Date(Route::Both, QStringLiteral("FilterDateMin"), &Settings::FilterDateMin);
    io.Date(Route::Both, QStringLiteral("FilterDateMax"), &Settings::FilterDateMax);
    // The older key Show held the attribute states in its characters 6 to 10.
    const std::optional<QString> show =
        io.Legacy(QStringLiteral("Show"), QStringLiteral("1011122002"));
    // With the default text "1011122002", mid(5, 5) gives "22002": archive, read-only and
    // directory may be either, hidden and system must be clear, which is the default of Attr.
    // ColumnKeys passes a shorter default for the same key because it needs only the columns. The
    // test of show is for KeySaver, whose Legacy returns nothing and must not be dereferenced.
    io.AttrStates(Route::Both, QStringLiteral("Attr"), &Settings::Attr,
                  show ? std::optional<QString>(show->mid(5, 5)) : std::nullopt);
    // 0 keeps the order the system returned the entries in.
    io.Choice(Route::Both, QStringLiteral("OrderBy"), &Settings::OrderBy, 0, 5);
    io.Bool(Route::Both, QStringLiteral("OrderAZ"), &Settings::OrderAZ);
    io.Text(Route::Both, QStringLiteral("SkipFolders"), &Settings::SkipFolders);
    io.Bool(Route::Both, QStringLiteral("SkipFilteredFolders"), &Settings::SkipFilteredFolders);
    io.Bool(Route::Both, QStringLiteral("OneFileSystem"), &Settings::OneFileSystem);
    io.Bool(Route::Both, QStringLiteral("SkipSystemFolders"), &Settings::SkipSystemFolders);
}

template <class Io>
void FormatKeys(Io& io) {
    // The limits repeat the first and last value of ListFormat. A format added to the enum is
    // refused on loading until the upper limit is raised with it; the same holds for OrderBy and
    // OutputTo.
    io.Choice(Route::Both, QStringLiteral("Format"), &Settings::Format, 0, 4);
    io.Bool(Route::Both, QStringLiteral("KeepInCatalogue"), &Settings::KeepInCatalogue);
    io.Int(Route::Both, QStringLiteral("WebLinks"), &Settings::WebLinks, 0, 3);
    io.Text(Route::Both, QStringLiteral("WebLinkBase"), &Settings::WebLinkBase);
}

// Path and OutputTo, only in filter files: the folder as stored, without any
// check, and the output choice, the printer when unusable.
template <class Io>
void PathAndTargetKeys(Io& io) {
    // The route is Both although the per-user store never gets these keys: with User, KeyLoader
    // would skip them in the very files they are meant for. Callers see to it that this list runs
    // for filter files only.
    io.Text(Route::Both, QStringLiteral("Path"), &Settings::Path);
    io.Choice(Route::Both, QStringLiteral("OutputTo"), &Settings::OutputTo, 0, 2);
}

// The further folders of a listing: keys Path2, Path3 and so on, each
// stored as Path is. They end at the first key that is absent or empty, so
// that a reader that knows only Path lists the first folder.
QString MorePathKey(qsizetype position) {
    // Positions count from 0 and key numbers from 2, since Path itself is the first folder:
    // position 0 is Path2, position 1 is Path3.
    return QStringLiteral("Path") + QString::number(position + 2);
}

void LoadMorePaths(Settings& settings, SettingsStore& store) {
    // Clearing first keeps the folders of a file loaded earlier from mixing with these.
    settings.MorePaths.clear();
    for (qsizetype i = 0;; ++i) {
        // The empty default makes an absent key look like an empty one, and either ends the list.
        // With Path2 and Path4 stored but no Path3, only Path2 is taken.
        const QString path = store.ReadSetting(kAppName, kUserSection, MorePathKey(i), QString());
        if (path.isEmpty())
            return;
        settings.MorePaths.append(path);
    }
}

// A file saved over one that named more folders keeps none of theirs: the
// first key past the list is emptied.
void SaveMorePaths(const Settings& settings, SettingsStore& store) {
    // Saving one folder over a file with Path2 to Path4 rewrites Path2 and empties Path3. Path4
    // stays in the file, but reading stops before it, and a later save of two folders would check
    // and empty Path4 in turn. The folders in the list must not be empty, as an empty one would
    // end the list on reading.
    qsizetype i = 0;
    for (; i < settings.MorePaths.size(); ++i)
        store.WriteSetting(kAppName, kUserSection, MorePathKey(i), settings.MorePaths[i]);
    if (!store.ReadSetting(kAppName, kUserSection, MorePathKey(i), QString()).isEmpty())
        store.WriteSetting(kAppName, kUserSection, MorePathKey(i), QString());
}

// Per-user saves go to disk at once; a filter file is written once, at the
// end of SaveAllSettings.
template <void (*Keys)(KeySaver&)>
bool SaveGroup(const Settings& settings, SettingsStore& store, QString* error) {
    KeySaver saver(settings, store);
    Keys(saver);
    // For a filter file this returns true with nothing committed, so whoever saves single groups
    // to one has to commit the store afterwards.
    return store.IsFilterFile() || store.Commit(error);
}

// The key list is a template argument, so a list that was instantiated for KeySaver cannot be
// passed here by mistake.
template <void (*Keys)(KeyLoader&)>
void LoadGroup(Settings& settings, SettingsStore& store,
               std::vector<UnreadableValue>* unreadable = nullptr) {
    KeyLoader loader(settings, store, unreadable);
    Keys(loader);
}

void LoadEveryGroup(Settings& settings, SettingsStore& store, const DefaultPrinterSource& printers,
                    std::vector<UnreadableValue>* unreadable) {
    LoadGroup<GeneralKeys<KeyLoader>>(settings, store, unreadable);
    LoadGroup<ColumnKeys<KeyLoader>>(settings, store, unreadable);
    // No list of unreadable values is passed on here. None is lost: a filter file returns from
    // this call at once, and LoadAllSettings asks for no list.
    LoadPrinterSettings(settings, store, printers);
    LoadGroup<FilterKeys<KeyLoader>>(settings, store, unreadable);
    LoadGroup<FormatKeys<KeyLoader>>(settings, store, unreadable);
}

}  // namespace

void LoadGeneralSettings(Settings& settings, SettingsStore& store) {
    LoadGroup<GeneralKeys<KeyLoader>>(settings, store);
}

void LoadColumnSettings(Settings& settings, SettingsStore& store) {
    LoadGroup<ColumnKeys<KeyLoader>>(settings, store);
}

void LoadPrinterSettings(Settings& settings, SettingsStore& store,
                         const DefaultPrinterSource& printers) {
    // Leaves the printer fields as they are and does not ask for the system's default printer.
    if (store.IsFilterFile()) {
        return;
    }
    KeyLoader loader(settings, store);
    PrinterKeys(loader);
    // The built-in name is a placeholder for "none chosen", whether it was stored or came from an
    // absent key. It gives way to the system's default printer, and stays when there is none. The
    // name found goes into the record, so a later save of this group stores it as if it had been
    // chosen.
    if (settings.PrinterName == kDefaults.PrinterName) {
        const QString defaultPrinter = printers.DefaultPrinterName();
        if (!defaultPrinter.isEmpty()) {
            settings.PrinterName = defaultPrinter;
        }
    }
}

void LoadFilterSettings(Settings& settings, SettingsStore& store) {
    LoadGroup<FilterKeys<KeyLoader>>(settings, store);
}

void LoadFormatSetting(Settings& settings, SettingsStore& store) {
    LoadGroup<FormatKeys<KeyLoader>>(settings, store);
}

bool SaveGeneralSettings(const Settings& settings, SettingsStore& store, QString* error) {
    return SaveGroup<GeneralKeys<KeySaver>>(settings, store, error);
}

bool SaveColumnSettings(const Settings& settings, SettingsStore& store, QString* error) {
    return SaveGroup<ColumnKeys<KeySaver>>(settings, store, error);
}

bool SavePrinterSettings(const Settings& settings, SettingsStore& store, QString* error) {
    return SaveGroup<PrinterKeys<KeySaver>>(settings, store, error);
}

bool SaveFilterSettings(const Settings& settings, SettingsStore& store, QString* error) {
    return SaveGroup<FilterKeys<KeySaver>>(settings, store, error);
}

bool SaveFormatSetting(const Settings& settings, SettingsStore& store, QString* error) {
    return SaveGroup<FormatKeys<KeySaver>>(settings, store, error);
}

void LoadAllSettings(Settings& settings, SettingsStore& store,
                     const DefaultPrinterSource& printers) {
    LoadEveryGroup(settings, store, printers, nullptr);
}

// Saves the groups in turn and carries on after a failure, so one group that cannot be written
// does not hold back the rest.
bool SaveAllSettings(const Settings& settings, SettingsStore& store, QString* error) {
    QString groupError;
    bool ok = SaveGeneralSettings(settings, store, &groupError);
    // The call stands before "&& ok" on purpose: the other way round, a first failure would skip
    // the groups after it.
    ok = SaveColumnSettings(settings, store, &groupError) && ok;
    ok = SavePrinterSettings(settings, store, &groupError) && ok;
    ok = SaveFilterSettings(settings, store, &groupError) && ok;
    ok = SaveFormatSetting(settings, store, &groupError) && ok;
    // The groups above have only changed the store so far. The folders and the output choice have
    // to be added before the commit, which writes the file once with everything in it.
    if (store.IsFilterFile()) {
        KeySaver saver(settings, store);
        PathAndTargetKeys(saver);
        SaveMorePaths(settings, store);
        ok = store.Commit(&groupError) && ok;
    }
    // The caller's text is touched only on failure, and a null pointer means that the reason is
    // not wanted.
    if (!ok && error != nullptr) {
        *error = groupError;
    }
    return ok;
}

// Reads the key with an empty default instead of going through KeyLoader, which would return
// "english.ini" for an absent key and hide that nothing was chosen. A value of blanks counts as
// not chosen.
bool LanguageChosen(SettingsStore& store) {
    return !store.ReadUserSetting(kAppName, kUserSection, QStringLiteral("Language"), QString())
                .trimmed()
                .isEmpty();
}

bool HoldsFilterSettings(const QString& fileName) {
    // Reads the file afresh on each call. A missing or unreadable file loads as an empty profile
    // and so gives false.
    return ProfileFile::Load(fileName).HasSection(kFilterSection);
}

// Loads over the record passed in: options that filter files carry are replaced or reset to their
// defaults, while per-user options stay. The result lists the values that could not be used, in
// the order they were read; it is empty when there were none.
std::vector<UnreadableValue> LoadFilterFile(Settings& settings, const QString& fileName,
                                            FilterFileLoad what, const ValueCodec& codec) {
    SettingsStore file(FilterFileTarget{fileName}, codec);
    std::vector<UnreadableValue> unreadable;
    LoadEveryGroup(settings, file, NoPrinters(), &unreadable);
    // Otherwise Path, MorePaths and OutputTo keep what the caller had, so a filter can be applied
    // without changing the folders to list.
    if (what == FilterFileLoad::WithPathAndTarget) {
        LoadGroup<PathAndTargetKeys<KeyLoader>>(settings, file, &unreadable);
        LoadMorePaths(settings, file);
    }
    return unreadable;
}

bool SaveFilterFile(const Settings& settings, const QString& fileName, const ValueCodec& codec,
                    QString* error) {
    // The store is bound to the file being written, so the checks for existing keys during the
    // save ask that file and not the per-user store.
    SettingsStore file(FilterFileTarget{fileName}, codec);
    return SaveAllSettings(settings, file, error);
}

}  // namespace zorvel
