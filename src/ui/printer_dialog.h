// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The printer, print quality, paper bin, paper size and duplex mode for
// printed listings.

#include <QStringList>
#include <array>

#include "ui/dialog_frame.h"
#include "ui/dialog_setup.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace zorvel {

class frmPrinter final : public FixedDialog {
  public:
    // printers: the installed printers in the system's order. OK writes
    // PrinterName, PrinterQuality, PrinterPaperBin, PaperSize and PrinterDuplex into
    // the settings (not into the store) and ends with Accepted, so that the
    // caller can show the new printer name.
    frmPrinter(const DialogSetup& setup, const QStringList& printers, QWidget* owner);

  private:
    static constexpr int kDuplexModes = 3;

    void BuildControls();
    void ConnectControls();
    void ApplyCaptionsAndSettings(const QStringList& printers);
    void FillPrinterList(const QStringList& printers);
    void SelectDuplex(int duplex);
    void picDuplex_Click(int index);
    void cmdOK_Click();
    int DuplexNow() const;

    DialogSetup setup_;
    QComboBox* cmbPrinter_ = nullptr;
    QLabel* qualityCaption_ = nullptr;
    QComboBox* cmbQuality_ = nullptr;
    QLabel* paperBinCaption_ = nullptr;
    QComboBox* cmbPaperBin_ = nullptr;
    QLabel* paperSizeCaption_ = nullptr;
    QComboBox* cmbPaperSize_ = nullptr;
    QGroupBox* fraDuplex_ = nullptr;
    std::array<QLabel*, kDuplexModes> picDuplex_{};
    std::array<QRadioButton*, kDuplexModes> optDuplex_{};
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
};

}  // namespace zorvel
