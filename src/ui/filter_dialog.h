// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The filter and the order of the listing.

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "ui/dialog_frame.h"
#include "ui/dialog_setup.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGridLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zorvel {

class frmFilter final : public FixedDialog {
  public:
    frmFilter(const DialogSetup& setup, QWidget* owner);

  private:
    // A date picker remembers the value it was given and the value it
    // showed for it, so that a value outside its range is stored back
    // unchanged unless the user picks another.
    struct DateBox {
        QDateTimeEdit* picker = nullptr;
        QDateTime loaded;
        QDateTime shown;
    };

    void BuildControls();
    QGridLayout* BuildAttributeGrid();
    QLayout* BuildOrderGroup();
    QLayout* BuildDirectionGroup();
    void BuildDateBox(DateBox& box, const char* name);
    QLayout* BuildWalkRules();
    void PutWalkRuleTexts();
    void NameForReaders();
    // A label whose text is message number message of the language.
    QLabel* Caption(const char* name, int message);
    template <class W>
    W* Captioned(const char* name, int message);

    void PutTexts();
    void LoadValues();
    void LoadDate(DateBox& box, const QDateTime& value);
    static QDateTime ReadDate(const DateBox& box);

    void cmdOK_Click();
    // The size box as a whole number of kb; nothing when it holds none.
    std::optional<std::int32_t> TypedSize() const;
    void RefuseSize();
    void StoreValues(std::int32_t size);

    DialogSetup setup_;
    // Every control whose text comes from the language, with its message.
    std::vector<std::pair<QWidget*, int>> captions_;

    std::array<QCheckBox*, kFilterSwitchCount> switches_{};
    QLineEdit* txtName_ = nullptr;
    QComboBox* cmbSize_ = nullptr;
    QLineEdit* txtSize_ = nullptr;
    DateBox dateMin_;
    DateBox dateMax_;
    std::array<QButtonGroup*, kAttrCount> attrRows_{};
    QButtonGroup* orderGroup_ = nullptr;
    QLabel* lblSkip_ = nullptr;
    QLineEdit* txtSkip_ = nullptr;
    QLabel* lblSkipExample_ = nullptr;
    QCheckBox* chkSkipFiltered_ = nullptr;
    QCheckBox* chkOneFs_ = nullptr;
    QCheckBox* chkSkipSystem_ = nullptr;
    QRadioButton* optAZ_ = nullptr;
    QRadioButton* optZA_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
};

}  // namespace zorvel
