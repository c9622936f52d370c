#pragma once
// Loading and saving the settings by group. Each dialog saves the groups it
// edits; filter files take every listing setting at once.

#include <QString>

#include "settings/default_printer.h"
#include "settings/main_window_view.h"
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

// Every group, then the main window's labels; with FilterFileMode and
// LoadPathAndTarget both set, also Path and OutputTo from the filter file.
void LoadAllSettings(Settings& settings, SettingsStore& store, MainWindowView& window,
                     const DefaultPrinterSource& printers);

// Every group; in filter-file mode also Path and the window's output choice.
// A filter file is written in one piece, or not at all: false, with the
// reason in *error, when it could not be written.
bool SaveAllSettings(const Settings& settings, SettingsStore& store, const MainWindowView& window,
                     QString* error = nullptr);

// Filter-file load and save with the routing flags set for just that call.
void LoadFilterFile(Settings& settings, SettingsStore& store, MainWindowView& window,
                    const DefaultPrinterSource& printers, const QString& fileName,
                    bool loadPathAndTarget);
bool SaveFilterFile(Settings& settings, SettingsStore& store, const MainWindowView& window,
                    const QString& fileName, QString* error = nullptr);

}  // namespace zorvel
