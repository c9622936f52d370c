// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/printer_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "output/paper_sizes.h"
#include "settings/message_ids.h"
#include "ui/accessible_names.h"
#include "ui/pictures.h"

namespace zorvel {

namespace {

// The device-mode lists' lengths; their texts come from the language.
constexpr int kQualityCount = 4;   // draft, low, medium, high
constexpr int kPaperBinCount = 4;  // upper, lower, middle, manual

// The printer's default (named in the language), then the papers by name,
// which are the same in every language.
QStringList PaperSizeNames() {
    // The default has to stay at index 0, because ApplyCaptionsAndSettings falls back to that
    // index for an unknown paper name.
    QStringList names{kPrinterDefaultPaper};
    for (const PaperSizeEntry& paper : PaperSizes())
        names.append(QString::fromLatin1(paper.name));
    return names;
}

constexpr int kPictureSize = 32;
constexpr int kPrinterListWidth = 233;
constexpr int kChoiceListWidth = 121;
constexpr int kLabelWidth = 73;
constexpr int kWindowMargin = 8;

// A picture that reports a click of the left button released over it.
class ClickablePicture final : public QLabel {
  public:
    explicit ClickablePicture(std::function<void()> onClick) : onClick_(std::move(onClick)) {}

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Qt sends the release to the widget that took the press, even when the pointer has left
        // it meanwhile. The position test lets the user drag off the picture to take the click
        // back.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            onClick_();
        QLabel::mouseReleaseEvent(event);
    }

  private:
    std::function<void()> onClick_;
};

// Alphabetical without regard to case; names that differ only in case keep
// a fixed order among themselves.
bool PrinterNameBefore(const QString& left, const QString& right) {
    const int byLetters = QString::compare(left, right, Qt::CaseInsensitive);
    // "HP" and "hp" are equal in the first comparison; the second puts "HP" first, as capitals
    // have the lower character codes.
    return byLetters != 0 ? byLetters < 0 : QString::compare(left, right, Qt::CaseSensitive) < 0;
}

// Selects entry index of list, or none when index is outside the list.
void SelectEntryOrNone(QComboBox* list, int index) {
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

// Adding entries to an empty combo box selects the first one, so the selection is cleared again.
// Otherwise a stored value outside the list would show as the first entry, and OK would store that
// entry.
QComboBox* FixedList(const char* name, const QStringList& entries) {
    auto* list = Named<QComboBox>(name);
    list->addItems(entries);
    list->setCurrentIndex(-1);
    list->setMinimumWidth(kChoiceListWidth);
    return list;
}

// The buddy receives the focus when the label's shortcut key is pressed, so the list must exist
// before its label.
QLabel* ListLabel(const char* name, QComboBox* list) {
    auto* label = Named<QLabel>(name);
    label->setBuddy(list);
    label->setMinimumWidth(kLabelWidth);
    return label;
}

}  // namespace

frmPrinter::frmPrinter(const DialogSetup& setup, const QStringList& printers, QWidget* owner)
    : FixedDialog(owner, "frmPrinter", DialogTitle(setup.messages.msg(kMsgPrinterTitle)),
                  setup.showHelp),
      setup_(setup) {
    BuildControls();
    ConnectControls();
    ApplyCaptionsAndSettings(printers);
}

void frmPrinter::BuildControls() {
    cmbPrinter_ = Named<QComboBox>("cmbPrinter");
    cmbPrinter_->setMinimumWidth(kPrinterListWidth);
    cmbQuality_ = FixedList("cmbQuality", QStringList(kQualityCount, QString()));
    qualityCaption_ = ListLabel("Label2", cmbQuality_);
    cmbPaperBin_ = FixedList("cmbPaperBin", QStringList(kPaperBinCount, QString()));
    paperBinCaption_ = ListLabel("Label3", cmbPaperBin_);
    cmbPaperSize_ = FixedList("cmbPaperSize", PaperSizeNames());
    paperSizeCaption_ = ListLabel("Label4", cmbPaperSize_);

    fraDuplex_ = Named<QGroupBox>("fraDuplex");
    auto* duplexGrid = new QGridLayout(fraDuplex_);
    for (int i = 0; i < kDuplexModes; ++i) {
        auto* picture = new ClickablePicture([this, i] { picDuplex_Click(i); });
        picture->setObjectName(QStringLiteral("picDuplex%1").arg(i));
        picture->setPixmap(DuplexPicture(i, devicePixelRatioF()));
        picture->setFixedSize(kPictureSize, kPictureSize);
        picDuplex_[i] = picture;
        optDuplex_[i] = new QRadioButton;
        optDuplex_[i]->setObjectName(QStringLiteral("optDuplex%1").arg(i));
        optDuplex_[i]->setMinimumWidth(kLabelWidth);
        duplexGrid->addWidget(picture, 0, i, Qt::AlignHCenter);
        duplexGrid->addWidget(optDuplex_[i], 1, i);
    }
    optDuplex_[0]->setChecked(true);

    cmdOK_ = Named<QPushButton>("cmdOK");
    cmdOK_->setDefault(true);
    cmdCancel_ = Named<QPushButton>("cmdCancel");

    auto* lists = new QGridLayout;
    lists->addWidget(qualityCaption_, 0, 0);
    lists->addWidget(cmbQuality_, 0, 1, Qt::AlignLeft);
    lists->addWidget(paperBinCaption_, 1, 0);
    lists->addWidget(cmbPaperBin_, 1, 1, Qt::AlignLeft);
    lists->addWidget(paperSizeCaption_, 2, 0);
    lists->addWidget(cmbPaperSize_, 2, 1, Qt::AlignLeft);
    lists->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);
    auto* window = new QVBoxLayout;
    window->setContentsMargins(kWindowMargin, kWindowMargin, kWindowMargin, kWindowMargin);
    window->addWidget(cmbPrinter_);
    window->addLayout(lists);
    window->addWidget(fraDuplex_);
    window->addLayout(buttons);
    SetFixedLayout(window);
}

void frmPrinter::ConnectControls() {
    connect(cmdOK_, &QPushButton::clicked, this, &frmPrinter::cmdOK_Click);
    // Escape and the close box end the same way.
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void frmPrinter::ApplyCaptionsAndSettings(const QStringList& printers) {
    const MessageTable& messages = setup_.messages;
    NameForReaders(cmbPrinter_, messages.msg(kMsgPrinter));
    qualityCaption_->setText(messages.msg(kMsgQuality));
    paperBinCaption_->setText(messages.msg(kMsgPaperBin));
    paperSizeCaption_->setText(messages.msg(kMsgPaperSize));
    fraDuplex_->setTitle(messages.msg(kMsgDuplex));
    optDuplex_[0]->setText(messages.msg(kMsgSimplex));
    optDuplex_[1]->setText(messages.msg(kMsgHorizontal));
    optDuplex_[2]->setText(messages.msg(kMsgVertical));
    cmdOK_->setText(messages.msg(kMsgOK));
    cmdCancel_->setText(messages.msg(kMsgCancel));
    for (int i = 0; i < kQualityCount; ++i)
        cmbQuality_->setItemText(i, messages.msg(kMsgFirstQuality + i));
    for (int i = 0; i < kPaperBinCount; ++i)
        cmbPaperBin_->setItemText(i, messages.msg(kMsgFirstPaperBin + i));
    cmbPaperSize_->setItemText(0, messages.msg(kMsgPrinterDefaultPaper));

    // Stored values outside a list's range leave that control as it is.
    const Settings& settings = setup_.settings;
    FillPrinterList(printers);
    SelectDuplex(settings.PrinterDuplex);
    SelectEntryOrNone(cmbQuality_, -settings.PrinterQuality - 1);
    SelectEntryOrNone(cmbPaperBin_, settings.PrinterPaperBin - 1);
    // A stored name that is no paper leaves the paper to the printer.
    const int paper = cmbPaperSize_->findText(settings.PaperSize);
    cmbPaperSize_->setCurrentIndex(paper > 0 ? paper : 0);
}

// Sorted by name; the printer whose name is exactly the stored one, letter case
// included, is selected, otherwise none.
void frmPrinter::FillPrinterList(const QStringList& printers) {
    QStringList sorted = printers;
    std::stable_sort(sorted.begin(), sorted.end(), PrinterNameBefore);
    cmbPrinter_->addItems(sorted);
    // indexOf gives -1 for a name not in the list, which also clears the first entry that addItems
    // selected by itself.
    cmbPrinter_->setCurrentIndex(static_cast<int>(sorted.indexOf(setup_.settings.PrinterName)));
}

// Stored modes run from 1 to 3 and the buttons from 0 to 2, so mode 2 checks optDuplex_[1].
void frmPrinter::SelectDuplex(int duplex) {
    if (duplex >= 1 && duplex <= kDuplexModes)
        optDuplex_[duplex - 1]->setChecked(true);
}

// The reverse of SelectDuplex. The third button is not asked: when neither of the first two is
// checked, the answer is 3.
int frmPrinter::DuplexNow() const {
    if (optDuplex_[0]->isChecked())
        return 1;
    return optDuplex_[1]->isChecked() ? 2 : 3;
}

void frmPrinter::picDuplex_Click(int index) {
    optDuplex_[index]->setChecked(true);
}

void frmPrinter::cmdOK_Click() {
    Settings& settings = setup_.settings;
    settings.PrinterName =
        cmbPrinter_->currentIndex() >= 0 ? cmbPrinter_->currentText() : QString();
    settings.PrinterDuplex = static_cast<std::int16_t>(DuplexNow());
    // Nothing selected gives index -1, so 0 for both.
    settings.PrinterQuality = static_cast<std::int16_t>(-cmbQuality_->currentIndex() - 1);
    settings.PrinterPaperBin = static_cast<std::int16_t>(cmbPaperBin_->currentIndex() + 1);
    // The printer's default is stored by its one name, whatever the language.
    settings.PaperSize =
        cmbPaperSize_->currentIndex() > 0 ? cmbPaperSize_->currentText() : kPrinterDefaultPaper;
    accept();
}

}  // namespace zorvel
