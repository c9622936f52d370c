// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Loading and saving the settings by group. Each dialog saves the groups it
// edits; filter files take every listing setting at once.

#include <QString>
#include <vector>

#include "settings/default_printer.h"
#include "settings/settings.h"
#include "settings/settings_store.h"

namespace zorvel {

// Each load replaces every field its active store reads, with the stored
// value or, when a key is absent or unusable, with the key's default.
void LoadGeneralSettings(Settings& settings, SettingsStore& store);
void LoadColumnSettings(Settings& settings, SettingsStore& store);
void LoadPrinterSettings(Settings& settings, SettingsStore& store,
                         const DefaultPrinterSource& printers);
void LoadFilterSettings(Settings& settings, SettingsStore& store);
void LoadFormatSetting(Settings& settings, SettingsStore& store);

// Each save writes its group and puts it on disk at once. False, with a
// reason in *error, when the store could not be written.
bool SaveGeneralSettings(const Settings& settings, SettingsStore& store, QString* error = nullptr);
bool SaveColumnSettings(const Settings& settings, SettingsStore& store, QString* error = nullptr);
bool SavePrinterSettings(const Settings& settings, SettingsStore& store, QString* error = nullptr);
bool SaveFilterSettings(const Settings& settings, SettingsStore& store, QString* error = nullptr);
bool SaveFormatSetting(const Settings& settings, SettingsStore& store, QString* error = nullptr);

// Every group from store.
void LoadAllSettings(Settings& settings, SettingsStore& store,
                     const DefaultPrinterSource& printers);

// Every group into store; into a filter file also Path, MorePaths and
// OutputTo. A
// filter file is written in one piece, or not at all: false, with the reason
// in *error, when it could not be written.
bool SaveAllSettings(const Settings& settings, SettingsStore& store, QString* error = nullptr);

// What a load from a filter file takes: the listing settings (the main
// window's Load button), or Path, MorePaths and OutputTo as well (the
// command line).
enum class FilterFileLoad { ListingSettings, WithPathAndTarget };

// A stored value that could not be read as its key's type (letters in a
// number, a date in no known form, a number out of range): the key, the
// text found and the text of the default taken in its place.
struct UnreadableValue {
    QString key;
    QString found;
    QString used;

    bool operator==(const UnreadableValue&) const = default;
};

// Whether the user's settings hold a language choice; a fresh profile
// holds none.
bool LanguageChosen(SettingsStore& store);

// Whether fileName is a filter file: one with the filter section. Any
// other file (a text, random bytes, a missing one) holds no settings.
bool HoldsFilterSettings(const QString& fileName);

// Every group that filter files hold, from the filter file fileName. Returns
// the values that gave way to their defaults, in the order they were read.
std::vector<UnreadableValue> LoadFilterFile(Settings& settings, const QString& fileName,
                                            FilterFileLoad what,
                                            const ValueCodec& codec = ValueCodec());
bool SaveFilterFile(const Settings& settings, const QString& fileName,
                    const ValueCodec& codec = ValueCodec(), QString* error = nullptr);

}  // namespace zorvel
