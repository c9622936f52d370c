// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which columns a listing shows, and how deep it goes.

#include <array>
#include <vector>

#include "ui/dialog_frame.h"
#include "ui/dialog_setup.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zorvel {

class frmColumns final : public FixedDialog {
  public:
    frmColumns(const DialogSetup& setup, QWidget* owner);

    // Stores the level and the columns and closes; a level that is no whole
    // number keeps the dialog open with a message and stores nothing.
    void cmdOK_Click();

  private:
    void ApplyCaptions();
    void ShowSettings();
    void FillMoreFrame();
    QCheckBox* MoreBox(MoreColumn column) const;
    void FollowChecksumBox();
    // The chosen more columns: those still ticked in the order they had,
    // then those newly ticked in the boxes' order.
    std::vector<MoreColumn> TickedMoreColumns() const;

    DialogSetup setup_;
    QLabel* levelCaption_;
    QLineEdit* txtLevel_;
    QLabel* levelHint_;
    QGroupBox* fileViewFrame_;
    QGroupBox* dirViewFrame_;
    QGroupBox* moreFrame_;
    // The more columns' boxes with the column each stands for.
    std::vector<std::pair<MoreColumn, QCheckBox*>> moreBoxes_;
    std::array<QCheckBox*, kFileColumnCount> fileBoxes_{};
    std::array<QCheckBox*, kDirColumnCount> dirBoxes_{};
    // The checksum a checksum column shows.
    QLabel* checksumCaption_;
    QComboBox* cmbChecksum_;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
    QPushButton* cmdHelp_;
};

}  // namespace zorvel
