// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Catalogue window: the kept listings by volume on the left, with their
// notes and the means to delete one or list it again; a search of every
// kept name on the right.

#include <QDialog>
#include <cstdint>
#include <functional>
#include <optional>

#include "scan/catalogue_store.h"
#include "settings/language.h"
#include "settings/settings.h"
#include "ui/user_dialogs.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace zorvel {

class frmCatalogue final : public QDialog {
  public:
    // Shows the listing of that id again, as the main window lists.
    using ShowListing = std::function<void(std::int64_t id)>;
    // Opens the help on the topic of that heading anchor.
    using ShowHelpTopic = std::function<void(const QString& topic)>;

    // settings gives the size and date tests of a search.
    frmCatalogue(CatalogueStore& store, const Settings& settings, const MessageTable& messages,
                 UserDialogs& dialogs, ShowListing show, ShowHelpTopic showHelp, QWidget* owner);

    // The id of the listing selected on the left; nothing when a volume or
    // nothing is selected.
    std::optional<std::int64_t> SelectedListing() const;
    void SelectListing(std::int64_t id);

  private:
    void BuildControls();
    void ApplyCaptions();
    void ConnectControls();
    // The kept listings again from the store, grouped by volume.
    void FillListings();
    void ShowSelected();

    void cmdSearch_Click();
    void FitResultColumns();
    void cmdDelete_Click();
    void cmdSaveNote_Click();
    void cmdShow_Click();
    // A store that failed: the reason is told, nothing else changes.
    void TellFailure(const CatalogueError& failure);

    CatalogueStore& store_;
    const Settings& settings_;
    const MessageTable& messages_;
    UserDialogs& dialogs_;
    ShowListing show_;
    ShowHelpTopic showHelp_;

    QLabel* listingsCaption_;
    QTreeWidget* tvwListings_;
    QLabel* noteCaption_;
    QLineEdit* txtNote_;
    QPushButton* cmdSaveNote_;
    QPushButton* cmdDelete_;
    QPushButton* cmdShow_;
    QLabel* searchCaption_;
    QLineEdit* txtSearch_;
    QPushButton* cmdSearch_;
    QLabel* searchNote_;
    QLabel* resultsCaption_;
    QTreeWidget* lvwResults_;
    QLabel* lblFound_;
    QPushButton* cmdHelp_;
    QPushButton* cmdClose_;
};

}  // namespace zorvel
