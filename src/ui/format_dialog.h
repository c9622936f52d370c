// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The listing's format, with a preview of each.

#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

#include "ui/dialog_frame.h"
#include "ui/dialog_setup.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zorvel {

class frmFormat final : public FixedDialog {
  public:
    frmFormat(const DialogSetup& setup, QWidget* owner);

    // The format of the selected option: the first four in their order, 4
    // when none of them is selected.
    ListFormat SelectedFormat() const;
    // Selects format's option and previews it; without a format, previews
    // the selected one.
    void ShowFormatPreview(std::optional<ListFormat> format);
    // The listing lines the preview shows.
    const QStringList& PreviewLines() const { return previewLines_; }

  protected:
    // A double click on an option is OK.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    static constexpr std::size_t kFormatCount = 5;

    void ApplyCaptions();
    void cmdOK_Click();
    void cmdColumns_Click();

    DialogSetup setup_;
    QLabel* fileViewCaption_;
    std::array<QRadioButton*, kFormatCount> options_;
    QLabel* picPreview_;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
    QPushButton* cmdColumns_;
    QLabel* linksCaption_;
    QComboBox* cmbLinks_;
    QLineEdit* txtLinkBase_;
    QStringList previewLines_;
};

}  // namespace zorvel
