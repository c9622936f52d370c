// SPDX-License-Identifier: GPL-3.0-or-later
// The options dialog's four pages and button row, and their captions.
#include "ui/options_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <functional>

#include "scan/catalogue_store.h"
#include "settings/message_ids.h"
#include "ui/accessible_names.h"
#include "ui/mnemonics.h"
#include "ui/pictures.h"

namespace zorvel {

namespace {

// The macro codes keep their own spacing; only the explanation is a message.
const std::array<QString, 7> kMacroCodes = {
    QStringLiteral("%p  "), QStringLiteral("%f   "), QStringLiteral("%g  "),
    QStringLiteral("%d  "), QStringLiteral("%t   "), QStringLiteral("%n  "),
    QStringLiteral("%c  "),
};
// The message explaining each macro code.
const std::array<int, 7> kMacroTexts = {
    kMsgFirstMacro,     kMsgFirstMacro + 1, kMsgFirstMacro + 2, kMsgFirstMacro + 3,
    kMsgFirstMacro + 4, kMsgFirstMacro + 5, kMsgMacroPageCount,
};

// A format's position here is the number stored as DateFormat: "yy/mm/dd" is 2. Reordering the
// list would change what saved settings mean, and a longer one needs the upper limit of 5 in
// StoreControls raised.
const QStringList kDateFormats = {
    QStringLiteral("dd/mm/yy"),   QStringLiteral("mm/dd/yy"),   QStringLiteral("yy/mm/dd"),
    QStringLiteral("dd/mm/yyyy"), QStringLiteral("mm/dd/yyyy"), QStringLiteral("yyyy/mm/dd"),
};

// A picture that selects its option button when clicked.
class PictureBox final : public QLabel {
  public:
    explicit PictureBox(std::function<void()> onClick) : onClick_(std::move(onClick)) {}

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            onClick_();
        QLabel::mousePressEvent(event);
    }

  private:
    std::function<void()> onClick_;
};

// A read-out for printer and font names. Plain text keeps Qt from taking angle brackets in a name
// for markup, and the minimum width holds room while the label is still empty.
QLabel* SunkenLabel(const char* name) {
    auto* label = Named<QLabel>(name);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setTextFormat(Qt::PlainText);
    label->setMinimumWidth(200);
    return label;
}

QLineEdit* NumberBox(const char* name) {
    QLineEdit* box = TextBox(name);
    box->setMaximumWidth(60);
    return box;
}

// The buddy gets the focus when the caption's Alt+letter is pressed; a label without a buddy has
// no such shortcut. The control must exist before its caption, so the builders create it first.
QLabel* CaptionFor(const char* name, QWidget* buddy) {
    auto* label = Named<QLabel>(name);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

QWidget* frmOptions::BuildGeneralPage() {
    // Page 0 must be the first one the constructor adds as a tab, because the tab index is used to
    // look up tabPages_. The same pairing holds for the other three builders.
    tabPages_[0] = Named<QWidget>("Frame0");
    txtViewer_ = TextBox("txtViewer");
    txtViewer_->setMinimumWidth(220);
    cmdBrowse_ = Named<QPushButton>("cmdBrowse");
    viewerCaption_ = CaptionFor("Label31", txtViewer_);
    txtWidth_ = NumberBox("txtWidth");
    widthCaption_ = CaptionFor("Label10", txtWidth_);
    widthUnit_ = Named<QLabel>("Label32");
    // The height of text output is carried through, never edited here.
    txtHeight_ = NumberBox("txtHeight");
    heightCaption_ = CaptionFor("Label12", txtHeight_);
    heightUnit_ = Named<QLabel>("Label13");
    // Hidden one by one, these stay hidden when the page is shown, and the grid gives their row no
    // height. Disabled as well, the box cannot be reached through its caption's shortcut.
    for (QWidget* hidden :
         std::initializer_list<QWidget*>{heightCaption_, txtHeight_, heightUnit_}) {
        hidden->setVisible(false);
        hidden->setEnabled(false);
    }
    cmbDate_ = Named<QComboBox>("cmbDate");
    cmbDate_->addItems(kDateFormats);
    dateFormatCaption_ = CaptionFor("Label2", cmbDate_);
    marginUnitCaption_ = Named<QLabel>("Label1");
    optInches_ = Named<QRadioButton>("optInches");
    optMilimeter_ = Named<QRadioButton>("optMilimeter");
    // An exclusive group: checking one unit unchecks the other, so optInches_ alone tells which is
    // chosen. SetMarginUnit relies on that.
    auto* units = new QButtonGroup(tabPages_[0]);
    units->addButton(optInches_);
    units->addButton(optMilimeter_);
    chkExit_ = Named<QCheckBox>("chkExit");
    chkFilesFirst_ = Named<QCheckBox>("chkFF");
    chkCapitalize_ = Named<QCheckBox>("chkCapitalize");
    txtCatalogue_ = TextBox("txtCatalogue");
    catalogueCaption_ = CaptionFor("lblCatalogue", txtCatalogue_);

    // Adding a control to this grid makes the page its parent, and so its owner.
    auto* grid = new QGridLayout(tabPages_[0]);
    grid->addWidget(viewerCaption_, 0, 0);
    grid->addWidget(txtViewer_, 0, 1, 1, 2);
    grid->addWidget(cmdBrowse_, 0, 3);
    grid->addWidget(widthCaption_, 1, 0);
    grid->addWidget(txtWidth_, 1, 1);
    grid->addWidget(widthUnit_, 1, 2);
    grid->addWidget(heightCaption_, 2, 0);
    grid->addWidget(txtHeight_, 2, 1);
    grid->addWidget(heightUnit_, 2, 2);
    grid->addWidget(dateFormatCaption_, 3, 0);
    grid->addWidget(cmbDate_, 3, 1, 1, 2, Qt::AlignLeft);
    auto* unitRow = new QHBoxLayout;
    unitRow->addWidget(optInches_);
    unitRow->addWidget(optMilimeter_);
    unitRow->addStretch();
    grid->addWidget(marginUnitCaption_, 4, 0);
    grid->addLayout(unitRow, 4, 1, 1, 3);
    grid->addWidget(chkExit_, 5, 0, 1, 4);
    grid->addWidget(chkFilesFirst_, 6, 0, 1, 4);
    grid->addWidget(chkCapitalize_, 7, 0, 1, 4);
    grid->addWidget(catalogueCaption_, 8, 0);
    grid->addWidget(txtCatalogue_, 8, 1, 1, 3);
    // The empty last row takes the spare height, so that the controls stay together at the top.
    grid->setRowStretch(9, 1);
    return tabPages_[0];
}

QWidget* frmOptions::BuildPrinterPage() {
    tabPages_[1] = Named<QWidget>("Frame1");
    lblPrinter_ = SunkenLabel("lblPrinter");
    cmdPrinter_ = Named<QPushButton>("cmdPrinter");
    // Three lists in step, ordered left, right, top, bottom like Margins. FillControls,
    // ReadMargins, CheckMargins and the captions from kMsgFirstMargin on use the same index, so an
    // entry cannot move in one list alone.
    const std::array<const char*, 4> labels = {"Label27", "Label14", "Label26", "Label25"};
    const std::array<const char*, 4> boxes = {"txtLeft", "txtRight", "txtTop", "txtBottom"};
    const std::array<const char*, 4> units = {"LabelMM1", "LabelMM2", "LabelMM3", "LabelMM4"};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        marginBoxes_[i] = NumberBox(boxes[i]);
        marginLabels_[i] = CaptionFor(labels[i], marginBoxes_[i]);
        unitLabels_[i] = Named<QLabel>(units[i]);
    }
    optPort_ = Named<QRadioButton>("optPort");
    optLand_ = Named<QRadioButton>("optLand");
    auto* orientations = new QButtonGroup(tabPages_[1]);
    orientations->addButton(optPort_);
    orientations->addButton(optLand_);
    // Checking the button from here has the effect of a click on it: the group above unchecks the
    // other orientation.
    auto* picPort = new PictureBox([this] { optPort_->setChecked(true); });
    picPort->setObjectName(QStringLiteral("picPort"));
    picPort->setPixmap(OrientationPicture(true, devicePixelRatioF()));
    auto* picLand = new PictureBox([this] { optLand_->setChecked(true); });
    picLand->setObjectName(QStringLiteral("picLand"));
    picLand->setPixmap(OrientationPicture(false, devicePixelRatioF()));
    // The option buttons have no text, so this caption carries the shortcut; it leads to portrait,
    // from where the arrow keys reach landscape.
    orientationCaption_ = CaptionFor("Label29", optPort_);
    txtCopies_ = NumberBox("txtCopies");
    txtCopies_->setAlignment(Qt::AlignRight);
    copiesCaption_ = CaptionFor("Label11", txtCopies_);

    auto* grid = new QGridLayout(tabPages_[1]);
    grid->addWidget(lblPrinter_, 0, 0, 1, 5);
    grid->addWidget(cmdPrinter_, 0, 5);
    for (int i = 0; i < 4; ++i) {
        // Two margins to a row, three columns each: i = 0 and 1 land on row 1 at columns 0 and 3,
        // i = 2 and 3 on row 2 at the same columns. Left is beside right, and top beside bottom.
        const int row = 1 + i / 2;
        const int column = 3 * (i % 2);
        const auto at = static_cast<std::size_t>(i);
        grid->addWidget(marginLabels_[at], row, column);
        grid->addWidget(marginBoxes_[at], row, column + 1);
        grid->addWidget(unitLabels_[at], row, column + 2);
    }
    auto* orientationRow = new QHBoxLayout;
    orientationRow->addWidget(optPort_);
    orientationRow->addWidget(picPort);
    orientationRow->addSpacing(16);
    orientationRow->addWidget(optLand_);
    orientationRow->addWidget(picLand);
    orientationRow->addStretch();
    grid->addWidget(orientationCaption_, 3, 0);
    grid->addLayout(orientationRow, 3, 1, 1, 5);
    grid->addWidget(copiesCaption_, 4, 0);
    grid->addWidget(txtCopies_, 4, 1);
    grid->setRowStretch(5, 1);
    return tabPages_[1];
}

QWidget* frmOptions::BuildHeaderFooterPage() {
    tabPages_[2] = Named<QWidget>("Frame2");
    lblFont_ = SunkenLabel("lblFont");
    cmdFont_ = Named<QPushButton>("cmdFont");
    const std::array<const char*, 7> legendNames = {"Label3", "Label4", "Label15",     "Label5",
                                                    "Label6", "Label7", "lblPageCount"};
    for (std::size_t i = 0; i < legendNames.size(); ++i) {
        legend_[i] = Named<QLabel>(legendNames[i]);
        // Plain text keeps the run of spaces after each code, which rich text would fold into one.
        legend_[i]->setTextFormat(Qt::PlainText);
    }
    txtHeader_ = TextBox("txtHeader");
    headerCaption_ = CaptionFor("Label9", txtHeader_);
    txtFooter_ = TextBox("txtFooter");
    footerCaption_ = CaptionFor("Label8", txtFooter_);

    auto* grid = new QGridLayout(tabPages_[2]);
    grid->addWidget(lblFont_, 0, 0, 1, 2);
    grid->addWidget(cmdFont_, 0, 2);
    auto* legend = new QGridLayout;
    constexpr int kLegendRows = 4;
    // Filled down, then across: entry 3 is at row 3, column 0, entry 4 at row 0, column 1, and the
    // last, entry 6, at row 2, column 1.
    for (int i = 0; i < static_cast<int>(legend_.size()); ++i)
        legend->addWidget(legend_[static_cast<std::size_t>(i)], i % kLegendRows, i / kLegendRows);
    grid->addLayout(legend, 1, 0, 3, 3);
    grid->addWidget(headerCaption_, 4, 0);
    grid->addWidget(txtHeader_, 4, 1, 1, 2);
    grid->addWidget(footerCaption_, 5, 0);
    grid->addWidget(txtFooter_, 5, 1, 1, 2);
    grid->setRowStretch(6, 1);
    return tabPages_[2];
}

QWidget* frmOptions::BuildLanguagePage() {
    tabPages_[3] = Named<QWidget>("Frame3");
    cmbLang_ = Named<QComboBox>("cmbLang");
    // Taken from a flag picture in logical pixels, so that the icon size does not depend on the
    // screen's scale.
    cmbLang_->setIconSize(FlagPicture(kFlagNone).deviceIndependentSize().toSize());
    cmbLang_->setMinimumWidth(160);
    languageCaption_ = CaptionFor("Label16", cmbLang_);
    auto* grid = new QGridLayout(tabPages_[3]);
    grid->addWidget(languageCaption_, 0, 0);
    grid->addWidget(cmbLang_, 0, 1, Qt::AlignLeft);
    lblLangNote_ = Named<QLabel>("lblLangNote");
    lblLangNote_->setWordWrap(true);
    // Room for the note from the start: the dialog's size is fixed.
    QSizePolicy keepRoom = lblLangNote_->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    lblLangNote_->setSizePolicy(keepRoom);
    lblLangNote_->hide();
    grid->addWidget(lblLangNote_, 1, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(2, 1);
    return tabPages_[3];
}

QLayout* frmOptions::BuildButtonRow() {
    cmdOK_ = Named<QPushButton>("cmdOK");
    cmdOK_->setDefault(true);
    cmdCancel_ = Named<QPushButton>("cmdCancel");
    cmdHelp_ = Named<QPushButton>("cmdHelp");
    // The row has no parent yet; the constructor hands it to the dialog's layout, which takes it
    // over. The stretch in front pushes the buttons to the far end.
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cmdOK_);
    row->addWidget(cmdCancel_);
    row->addWidget(cmdHelp_);
    return row;
}

void frmOptions::ApplyOptionsCaptions() {
    const MessageTable& m = setup_.messages;
    for (int tab = 0; tab < kTabCount; ++tab)
        TabStrip_->setTabText(tab, m.msg(kMsgFirstOptionsTab + tab));
    cmdOK_->setText(m.msg(kMsgOK));
    cmdCancel_->setText(m.msg(kMsgCancel));
    cmdHelp_->setText(m.msg(kMsgHelp));

    viewerCaption_->setText(m.msg(kMsgViewer));
    cmdBrowse_->setText(m.msg(kMsgBrowse));
    widthCaption_->setText(m.msg(kMsgWidth));
    widthUnit_->setText(m.msg(kMsgChars));
    heightCaption_->setText(m.msg(kMsgHeight));
    heightUnit_->setText(m.msg(kMsgLines));
    dateFormatCaption_->setText(m.msg(kMsgDateFormat));
    marginUnitCaption_->setText(m.msg(kMsgMarginsUnit));
    optInches_->setText(m.msg(kMsgInches));
    optMilimeter_->setText(m.msg(kMsgMillimeter));
    chkExit_->setText(m.msg(kMsgExitAfterPrinting));
    chkFilesFirst_->setText(m.msg(kMsgFilesFirst));
    chkCapitalize_->setText(m.msg(kMsgCapitalize));
    catalogueCaption_->setText(m.msg(kMsgCatalogueSetting));
    txtCatalogue_->setToolTip(m.msg(kMsgCatalogueSettingTip));
    // Shown only while the box is empty. It is no text of the box, so StoreControls then stores an
    // empty catalogue, not this path.
    txtCatalogue_->setPlaceholderText(DefaultCataloguePath());

    cmdPrinter_->setText(m.msg(kMsgPrinter));
    for (std::size_t i = 0; i < marginLabels_.size(); ++i)
        marginLabels_[i]->setText(m.msg(kMsgFirstMargin + static_cast<int>(i)));
    orientationCaption_->setText(m.msg(kMsgOrientation));
    copiesCaption_->setText(m.msg(kMsgCopies));

    cmdFont_->setText(m.msg(kMsgChooseFont));
    // Code and explanation share an index: entry 6 joins "%c  " with kMsgMacroPageCount, which the
    // table names on its own instead of counting on from kMsgFirstMacro.
    for (std::size_t i = 0; i < legend_.size(); ++i)
        legend_[i]->setText(kMacroCodes[i] + m.msg(kMacroTexts[i]));
    headerCaption_->setText(m.msg(kMsgHeader));
    footerCaption_->setText(m.msg(kMsgFooter));

    // These buttons show a picture instead of text, so a screen reader needs a name to speak.
    optPort_->setAccessibleName(m.msg(kMsgPortrait));
    optLand_->setAccessibleName(m.msg(kMsgLandscape));
    TabStrip_->setAccessibleName(SpokenCaption(m.msg(kMsgOptions)));
    // Named from the messages, not from the tabs, whose text gets a number in front below.
    for (int tab = 0; tab < kTabCount; ++tab)
        NameForReaders(tabPages_[static_cast<std::size_t>(tab)], m.msg(kMsgFirstOptionsTab + tab));

    languageCaption_->setText(m.msg(kMsgLanguageLabel));
    lblLangNote_->setText(m.msg(kMsgLanguageAtNextStart));
    // Comes last because it works on the captions set above; setting one again afterwards would
    // wipe out the shortcut given here.
    GiveFreeMnemonics();
}

void frmOptions::GiveFreeMnemonics() {
    // The tabs are reachable from every page, and the four pages together
    // leave too few letters free in some languages: the tabs take their
    // numbers instead. The language box only shares its window with the
    // tabs, the buttons and its own page (the other pages are disabled while
    // it shows).
    for (int tab = 0; tab < kTabCount; ++tab)
        TabStrip_->setTabText(tab, QStringLiteral("&%1 ").arg(tab + 1) + TabStrip_->tabText(tab));
    // This set also holds the language caption's own letter if it has one; WithFreeMnemonic then
    // returns the caption unchanged before it looks at the set.
    QSet<QChar> nearLanguage = TakenMnemonics(*tabPages_[3]);
    for (const QWidget* shared :
         {static_cast<const QWidget*>(cmdOK_), static_cast<const QWidget*>(cmdCancel_),
          static_cast<const QWidget*>(cmdHelp_)})
        nearLanguage.unite(TakenMnemonics(*shared));
    // Each tab adds its digit, 1 to 4, as MnemonicLetter stops at the first underlined character
    // and the number stands in front.
    for (int tab = 0; tab < kTabCount; ++tab)
        nearLanguage.insert(MnemonicLetter(TabStrip_->tabText(tab)));
    // With 'l' and 'a' taken, "Language" would become "La&nguage". If every letter is taken, the
    // caption stays without a shortcut.
    languageCaption_->setText(WithFreeMnemonic(languageCaption_->text(), nearLanguage));
}

}  // namespace zorvel
