// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program-wide options on four pages: general, printer, header and
// footer, language.

#include <QFont>
#include <array>
#include <optional>
#include <vector>

#include "settings/language_list.h"
#include "ui/dialog_frame.h"
#include "ui/dialog_setup.h"

class QCheckBox;
class QCloseEvent;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace zorvel {

class frmOptions final : public FixedDialog {
  public:
    static constexpr int kTabCount = 4;

    frmOptions(const DialogSetup& setup, QWidget* owner);

    // Every way of closing ends here: the selected tab is remembered.
    void done(int result) override;
    // Cancel and Escape: the margin unit goes back to what it was.
    void reject() override;

  protected:
    // The close box discards the edits like Cancel but keeps the unit.
    void closeEvent(QCloseEvent* event) override;

  private:
    // Left, right, top, bottom.
    using Margins = std::array<double, 4>;

    QWidget* BuildGeneralPage();
    QWidget* BuildPrinterPage();
    QWidget* BuildHeaderFooterPage();
    QWidget* BuildLanguagePage();
    QLayout* BuildButtonRow();
    void ConnectControls();

    void ApplyOptionsCaptions();
    void GiveFreeMnemonics();
    // Focuses the first control of the page that shows.
    void FocusFirstControl();
    void ShowLanguageNote();
    void FillControls();
    void FillLanguages();
    void SelectStoredTab();

    int SelectedTab() const;
    void SelectTab(int tab);
    void ShowTabPage();
    // step +1 selects the next tab, -1 the previous one, wrapping round.
    void CycleTab(int step);

    void SetMarginUnit();
    void ShowFontLabel();
    bool PrinterInstalled() const;

    void cmdBrowse_Click();
    void cmdFont_Click();
    void cmdPrinter_Click();
    void cmdOK_Click();

    // The four boxes as numbers; nothing, with the first bad box focused,
    // when one holds no number.
    std::optional<Margins> ReadMargins();
    // The width box, or nothing when it leaves the names too little room.
    std::optional<std::int32_t> ReadWidth();
    bool CheckMargins(const Margins& margins);
    void StoreControls(const Margins& margins, std::int32_t width);
    void SaveOptions();
    void ShowWarning(const QString& text);

    DialogSetup setup_;
    bool inchesAtOpen_ = false;
    QFont font_;
    std::vector<LanguageChoice> languages_;

    QTabWidget* TabStrip_ = nullptr;
    std::array<QWidget*, kTabCount> tabPages_{};
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    QPushButton* cmdHelp_ = nullptr;

    QLabel* viewerCaption_ = nullptr;
    QLineEdit* txtViewer_ = nullptr;
    QPushButton* cmdBrowse_ = nullptr;
    QLabel* widthCaption_ = nullptr;
    QLineEdit* txtWidth_ = nullptr;
    QLabel* widthUnit_ = nullptr;
    QLabel* heightCaption_ = nullptr;
    QLineEdit* txtHeight_ = nullptr;
    QLabel* heightUnit_ = nullptr;
    QLabel* dateFormatCaption_ = nullptr;
    QComboBox* cmbDate_ = nullptr;
    QLabel* marginUnitCaption_ = nullptr;
    QRadioButton* optInches_ = nullptr;
    QRadioButton* optMilimeter_ = nullptr;
    QCheckBox* chkExit_ = nullptr;
    QCheckBox* chkFilesFirst_ = nullptr;
    QCheckBox* chkCapitalize_ = nullptr;
    QLabel* catalogueCaption_ = nullptr;
    QLineEdit* txtCatalogue_ = nullptr;

    QLabel* lblPrinter_ = nullptr;
    QPushButton* cmdPrinter_ = nullptr;
    std::array<QLabel*, 4> marginLabels_{};  // Label27, Label14, Label26, Label25
    std::array<QLineEdit*, 4> marginBoxes_{};
    std::array<QLabel*, 4> unitLabels_{};  // LabelMM1 ... LabelMM4
    QLabel* orientationCaption_ = nullptr;
    QRadioButton* optPort_ = nullptr;
    QRadioButton* optLand_ = nullptr;
    QLabel* copiesCaption_ = nullptr;
    QLineEdit* txtCopies_ = nullptr;

    QLabel* lblFont_ = nullptr;
    QPushButton* cmdFont_ = nullptr;
    std::array<QLabel*, 7> legend_{};  // Label3, 4, 15, 5, 6, 7, lblPageCount
    QLabel* headerCaption_ = nullptr;
    QLineEdit* txtHeader_ = nullptr;
    QLabel* footerCaption_ = nullptr;
    QLineEdit* txtFooter_ = nullptr;

    QLabel* languageCaption_ = nullptr;
    // Shows while another language than the one in use is chosen.
    QLabel* lblLangNote_ = nullptr;
    QComboBox* cmbLang_ = nullptr;
};

}  // namespace zorvel
