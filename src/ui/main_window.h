// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's main window: the folder, the filter and format summaries,
// the output choice, and the buttons that load and save filter files and
// start a run.

#include <QDialog>
#include <functional>
#include <memory>

#include "run/command_line.h"
#include "run/output_file_chooser.h"
#include "run/screen_file.h"
#include "run/startup.h"
#include "run/viewer_launch.h"
#include "settings/language.h"
#include "ui/dialog_setup.h"
#include "ui/help_window.h"
#include "ui/preview_pages.h"
#include "ui/user_dialogs.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace zorvel {

class PathLabel;
class frmPreview;

// The output file's save dialog with the file types of the output kinds, in
// the language of the window.
class OutputFileDialog final : public OutputFileChooser {
  public:
    // The folder last used is kept in store from one session to the next;
    // until there is one, or when it is gone, dialogs start in folder.
    OutputFileDialog(UserDialogs& dialogs, QWidget* owner, const MessageTable& messages,
                     SettingsStore& store, const QString& folder);

    std::optional<ChosenOutputFile> Choose(const OutputFilePreset& preset) override;
    // Where the next file dialog of the window starts: the folder of the
    // file last chosen, in this session or the last one.
    const QString& Folder() const { return folder_; }
    void UseFolderOf(const QString& path);

  private:
    UserDialogs& dialogs_;
    QWidget* owner_;
    const MessageTable& messages_;
    SettingsStore& store_;
    QString folder_;
};

class frmMain final : public QDialog, public SummaryLabels {
  public:
    frmMain(const MainWindowSetup& setup, UserDialogs& dialogs);
    ~frmMain() override;

    // The summaries of Path, the filter and the format.
    void MakePathLabel();
    void MakeFilterLabel() override;
    void MakeFormatLabel() override;
    // The output option: the one of target is selected, and becomes the
    // settings' OutputTo; a value that names no option changes nothing.
    void SetOutputTo(OutputTarget target);
    OutputTarget GetOutputTo() const { return setup_.settings.OutputTo; }
    // Every summary and the output option, from the settings as they are.
    void ShowSettings();

    // The language's texts onto the controls and the file dialogs' types;
    // the help page of the language for F1 and Help.
    void ApplyCaptions(const LanguageTexts& language);
    // What the output-file dialog offers first (from /t and /o, later the
    // last choice).
    void SetOutputFilePreset(const OutputFilePreset& preset) { outputPreset_ = preset; }
    const OutputFilePreset& OutputFilePresetNow() const { return outputPreset_; }
    // Where a Screen run puts its file.
    void SetScreenFolderSource(const ScreenFolderSource& source) { screenSource_ = source; }

    // The save dialog of File runs, also for "/g" without "/o".
    OutputFileChooser& OutputFileDialogNow() { return outputDialog_; }

    // Lists kept listing id again (as "/r" does) to the chosen output.
    void ShowKeptListing(std::int64_t id) { RunListing(id); }

    void ShowHelp();
    HelpViewer* Help() const { return help_.get(); }

    // What the Filter, Format and Options dialogs work on.
    DialogSetup DialogSetupNow();
    // Where the language files are; the program's folder unless a test
    // names another.
    void SetProgramFolder(const QString& folder) { programFolder_ = folder; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildControls();
    void ConnectControls();

    void cmdOK_Click();
    void cmdPreview_Click();
    void cmdBrowse_Click();
    // Adds one more folder to the listing's, after those it has.
    void cmdAddFolder_Click();
    void cmdLoad_Click();
    void cmdSave_Click();
    void cmdFilter_Click();
    void cmdFormat_Click();
    void cmdOptions_Click();
    void cmdCatalogue_Click();
    // Lists the folder, or kept listing kept in its place.
    void RunListing(std::optional<std::int64_t> kept);
    void TakeDroppedFolder(const QString& firstEntry);

    // Before a printer run: the pages laid out, and the question that names
    // the printer and their number. True to print; Preview opens the pages.
    bool ConfirmPrint();
    // The pages a printer run of the settings prints, or nothing (the reason
    // was told).
    std::optional<PreviewPages> LayOutPages();
    void ShowPreview(PreviewPages pages);
    // What the printer did with the job of the run just done.
    void TellJobTaken(bool closing);

    void ShowWarning(const QString& text);
    FileDialogRequest FilterFileRequest() const;

    MainWindowSetup setup_;
    UserDialogs& dialogs_;
    LanguageTexts language_;
    OutputFileDialog outputDialog_;
    std::unique_ptr<HelpViewer> help_;
    // The preview last opened; a new one replaces it.
    std::unique_ptr<frmPreview> preview_;
    OutputFilePreset outputPreset_;
    ScreenFolderSource screenSource_;
    // The viewers of Screen listings, told of when one fails at once.
    ViewerLaunches viewers_{[this](const QString& text) { ShowWarning(text); }};
    // The Screen listings' files, removed when the window goes.
    ScreenFiles screenFiles_;
    QString filterFileName_;
    QString programFolder_;
    bool running_ = false;

    QLabel* directoryCaption_;
    PathLabel* lblPath_;
    QPushButton* cmdBrowse_;
    QPushButton* cmdAddFolder_;
    QLabel* filterCaption_;
    QLabel* lblFilter_;
    QPushButton* cmdFilter_;
    QLabel* formatCaption_;
    QLabel* lblFormat_;
    QPushButton* cmdFormat_;
    QLabel* outputToCaption_;
    QWidget* fraTo_;
    QRadioButton* optPrinter_;
    QRadioButton* optFile_;
    QRadioButton* optScreen_;
    QButtonGroup* outputGroup_;
    QCheckBox* chkKeep_;
    QPushButton* cmdCatalogue_;
    QPushButton* cmdLoad_;
    QPushButton* cmdSave_;
    QPushButton* cmdOptions_;
    QPushButton* cmdOK_;
    QPushButton* cmdPreview_;
    QPushButton* cmdCancel_;
    QPushButton* cmdHelp_;
    QLabel* lblStatus_;
};

}  // namespace zorvel
