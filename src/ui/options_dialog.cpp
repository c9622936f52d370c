#include "ui/options_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>
#include <functional>
#include <limits>

#include "output/printer_setup.h"
#include "output/text_writer.h"
#include "settings/settings_groups.h"
#include "ui/pictures.h"
#include "ui/printer_dialog.h"
#include "util/number_text.h"
#include "util/numbers.h"

namespace zorvel {

namespace {

constexpr int kMsgBrowse = 4;
constexpr int kMsgPrinter = 7;
constexpr int kMsgOK = 13;
constexpr int kMsgHelp = 15;
constexpr int kMsgCancel = 42;
constexpr int kMsgFirstTab = 69;
constexpr int kMsgViewer = 73;
constexpr int kMsgWidth = 74;
constexpr int kMsgChars = 75;
constexpr int kMsgHeight = 76;
constexpr int kMsgLines = 77;
constexpr int kMsgDateFormat = 78;
constexpr int kMsgMarginsUnit = 79;
constexpr int kMsgInches = 80;
constexpr int kMsgMillimeter = 81;
constexpr int kMsgExit = 82;
constexpr int kMsgFilesFirst = 83;
constexpr int kMsgFirstMargin = 84;  // left, right, top, bottom
constexpr int kMsgOrientation = 88;
constexpr int kMsgCopies = 89;
constexpr int kMsgChooseFont = 90;
constexpr int kMsgFirstMacro = 91;
constexpr int kMsgHeader = 97;
constexpr int kMsgFooter = 98;
constexpr int kMsgPoints = 99;
constexpr int kMsgNoPrinter = 100;
constexpr int kMsgMarginsTooSmall = 101;
constexpr int kMsgRaiseMargins = 102;
constexpr int kMsgUnitInch = 103;
constexpr int kMsgUnitMm = 104;
constexpr int kMsgLanguage = 133;
constexpr int kMsgCapitalize = 135;
constexpr int kMsgMarginNoNumber = 153;
constexpr int kMsgWidthTooSmall = 154;
constexpr int kMsgWidthTooLarge = 156;

// The macro codes keep their own spacing; only the explanation is a message.
const std::array<QString, 6> kMacroCodes = {
    QStringLiteral("%p  "), QStringLiteral("%f   "), QStringLiteral("%g  "),
    QStringLiteral("%d  "), QStringLiteral("%t   "), QStringLiteral("%n  "),
};

const QStringList kDateFormats = {
    QStringLiteral("dd/mm/yy"),   QStringLiteral("mm/dd/yy"),   QStringLiteral("yy/mm/dd"),
    QStringLiteral("dd/mm/yyyy"), QStringLiteral("mm/dd/yyyy"), QStringLiteral("yyyy/mm/dd"),
};

// Margins are lifted to whole hundredths of an inch or whole millimetres.
constexpr double kInchStep = 0.01;
constexpr double kMillimetreStep = 1;

constexpr std::int16_t kMinCopies = 1;
constexpr std::int16_t kMaxCopies = 999;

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

// The hourglass for as long as the printer is measured.
class WaitCursor {
  public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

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

QLabel* CaptionFor(const char* name, QWidget* buddy) {
    auto* label = Named<QLabel>(name);
    label->setBuddy(buddy);
    return label;
}

// A whole number from a typed value, held in 32 bits (the nearest end of the
// range for a value beyond it).
std::int32_t WholeNumber(double value) {
    if (const std::optional<std::int32_t> rounded = RoundHalfEven32(value))
        return *rounded;
    return value < 0 ? std::numeric_limits<std::int32_t>::min()
                     : std::numeric_limits<std::int32_t>::max();
}

QString LocaleNumber(double value) {
    return QLocale::system().toString(static_cast<float>(value));
}

}  // namespace

frmOptions::frmOptions(const DialogSetup& setup, QWidget* owner)
    : FixedDialog(owner, "frmOptions", QStringLiteral("Zorvel - Options"), setup.showHelp),
      setup_(setup) {
    TabStrip_ = Named<QTabWidget>("TabStrip");
    TabStrip_->addTab(BuildGeneralPage(), QString());
    TabStrip_->addTab(BuildPrinterPage(), QString());
    TabStrip_->addTab(BuildHeaderFooterPage(), QString());
    TabStrip_->addTab(BuildLanguagePage(), QString());

    auto* layout = new QVBoxLayout;
    layout->addWidget(TabStrip_);
    layout->addLayout(BuildButtonRow());
    SetFixedLayout(layout);

    ApplyOptionsCaptions();
    SelectStoredTab();
    FillControls();
    FillLanguages();
    ConnectControls();
}

QWidget* frmOptions::BuildGeneralPage() {
    Frame_[0] = Named<QWidget>("Frame0");
    txtViewer_ = TextBox("txtViewer");
    txtViewer_->setMinimumWidth(220);
    cmdBrowse_ = Named<QPushButton>("cmdBrowse");
    Label31_ = CaptionFor("Label31", txtViewer_);
    txtWidth_ = NumberBox("txtWidth");
    Label10_ = CaptionFor("Label10", txtWidth_);
    Label32_ = Named<QLabel>("Label32");
    // The height of text output is carried through, never edited here.
    txtHeight_ = NumberBox("txtHeight");
    Label12_ = CaptionFor("Label12", txtHeight_);
    Label13_ = Named<QLabel>("Label13");
    for (QWidget* hidden : std::initializer_list<QWidget*>{Label12_, txtHeight_, Label13_}) {
        hidden->setVisible(false);
        hidden->setEnabled(false);
    }
    cmbDate_ = Named<QComboBox>("cmbDate");
    cmbDate_->addItems(kDateFormats);
    Label2_ = CaptionFor("Label2", cmbDate_);
    Label1_ = Named<QLabel>("Label1");
    optInches_ = Named<QRadioButton>("optInches");
    optMilimeter_ = Named<QRadioButton>("optMilimeter");
    auto* units = new QButtonGroup(Frame_[0]);
    units->addButton(optInches_);
    units->addButton(optMilimeter_);
    chkExit_ = Named<QCheckBox>("chkExit");
    chkFF_ = Named<QCheckBox>("chkFF");
    chkCapitalize_ = Named<QCheckBox>("chkCapitalize");

    auto* grid = new QGridLayout(Frame_[0]);
    grid->addWidget(Label31_, 0, 0);
    grid->addWidget(txtViewer_, 0, 1, 1, 2);
    grid->addWidget(cmdBrowse_, 0, 3);
    grid->addWidget(Label10_, 1, 0);
    grid->addWidget(txtWidth_, 1, 1);
    grid->addWidget(Label32_, 1, 2);
    grid->addWidget(Label12_, 2, 0);
    grid->addWidget(txtHeight_, 2, 1);
    grid->addWidget(Label13_, 2, 2);
    grid->addWidget(Label2_, 3, 0);
    grid->addWidget(cmbDate_, 3, 1, 1, 2, Qt::AlignLeft);
    auto* unitRow = new QHBoxLayout;
    unitRow->addWidget(optInches_);
    unitRow->addWidget(optMilimeter_);
    unitRow->addStretch();
    grid->addWidget(Label1_, 4, 0);
    grid->addLayout(unitRow, 4, 1, 1, 3);
    grid->addWidget(chkExit_, 5, 0, 1, 4);
    grid->addWidget(chkFF_, 6, 0, 1, 4);
    grid->addWidget(chkCapitalize_, 7, 0, 1, 4);
    grid->setRowStretch(8, 1);
    return Frame_[0];
}

QWidget* frmOptions::BuildPrinterPage() {
    Frame_[1] = Named<QWidget>("Frame1");
    lblPrinter_ = SunkenLabel("lblPrinter");
    cmdPrinter_ = Named<QPushButton>("cmdPrinter");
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
    auto* orientations = new QButtonGroup(Frame_[1]);
    orientations->addButton(optPort_);
    orientations->addButton(optLand_);
    auto* picPort = new PictureBox([this] { optPort_->setChecked(true); });
    picPort->setObjectName(QStringLiteral("picPort"));
    picPort->setPixmap(OrientationPicture(true));
    auto* picLand = new PictureBox([this] { optLand_->setChecked(true); });
    picLand->setObjectName(QStringLiteral("picLand"));
    picLand->setPixmap(OrientationPicture(false));
    Label29_ = CaptionFor("Label29", optPort_);
    txtCopies_ = NumberBox("txtCopies");
    txtCopies_->setAlignment(Qt::AlignRight);
    Label11_ = CaptionFor("Label11", txtCopies_);

    auto* grid = new QGridLayout(Frame_[1]);
    grid->addWidget(lblPrinter_, 0, 0, 1, 5);
    grid->addWidget(cmdPrinter_, 0, 5);
    for (int i = 0; i < 4; ++i) {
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
    grid->addWidget(Label29_, 3, 0);
    grid->addLayout(orientationRow, 3, 1, 1, 5);
    grid->addWidget(Label11_, 4, 0);
    grid->addWidget(txtCopies_, 4, 1);
    grid->setRowStretch(5, 1);
    return Frame_[1];
}

QWidget* frmOptions::BuildHeaderFooterPage() {
    Frame_[2] = Named<QWidget>("Frame2");
    lblFont_ = SunkenLabel("lblFont");
    cmdFont_ = Named<QPushButton>("cmdFont");
    const std::array<const char*, 6> legendNames = {"Label3", "Label4", "Label15",
                                                    "Label5", "Label6", "Label7"};
    for (std::size_t i = 0; i < legendNames.size(); ++i) {
        legend_[i] = Named<QLabel>(legendNames[i]);
        legend_[i]->setTextFormat(Qt::PlainText);
    }
    txtHeader_ = TextBox("txtHeader");
    Label9_ = CaptionFor("Label9", txtHeader_);
    txtFooter_ = TextBox("txtFooter");
    Label8_ = CaptionFor("Label8", txtFooter_);

    auto* grid = new QGridLayout(Frame_[2]);
    grid->addWidget(lblFont_, 0, 0, 1, 2);
    grid->addWidget(cmdFont_, 0, 2);
    auto* legend = new QGridLayout;
    for (int i = 0; i < 6; ++i)
        legend->addWidget(legend_[static_cast<std::size_t>(i)], i % 3, i / 3);
    grid->addLayout(legend, 1, 0, 3, 3);
    grid->addWidget(Label9_, 4, 0);
    grid->addWidget(txtHeader_, 4, 1, 1, 2);
    grid->addWidget(Label8_, 5, 0);
    grid->addWidget(txtFooter_, 5, 1, 1, 2);
    grid->setRowStretch(6, 1);
    return Frame_[2];
}

QWidget* frmOptions::BuildLanguagePage() {
    Frame_[3] = Named<QWidget>("Frame3");
    cmbLang_ = Named<QComboBox>("cmbLang");
    cmbLang_->setIconSize(FlagPicture(kFlagNone).size());
    cmbLang_->setMinimumWidth(160);
    Label16_ = CaptionFor("Label16", cmbLang_);
    auto* grid = new QGridLayout(Frame_[3]);
    grid->addWidget(Label16_, 0, 0);
    grid->addWidget(cmbLang_, 0, 1, Qt::AlignLeft);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(1, 1);
    return Frame_[3];
}

QLayout* frmOptions::BuildButtonRow() {
    cmdOK_ = Named<QPushButton>("cmdOK");
    cmdOK_->setDefault(true);
    cmdCancel_ = Named<QPushButton>("cmdCancel");
    cmdHelp_ = Named<QPushButton>("cmdHelp");
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cmdOK_);
    row->addWidget(cmdCancel_);
    row->addWidget(cmdHelp_);
    return row;
}

void frmOptions::ConnectControls() {
    connect(TabStrip_, &QTabWidget::currentChanged, this, &frmOptions::ShowTabPage);
    // Window shortcuts come before the focused control, the tab strip's own
    // Ctrl+Tab handling included.
    const auto cycle = [this](const QKeySequence& keys, int step) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, step] { CycleTab(step); });
    };
    cycle(QKeySequence(Qt::CTRL | Qt::Key_Tab), 1);
    // Shift+Tab arrives as Backtab on most platforms.
    cycle(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1);
    cycle(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1);

    connect(optInches_, &QRadioButton::toggled, this, &frmOptions::SetMarginUnit);
    connect(cmdBrowse_, &QPushButton::clicked, this, &frmOptions::cmdBrowse_Click);
    connect(cmdFont_, &QPushButton::clicked, this, &frmOptions::cmdFont_Click);
    connect(cmdPrinter_, &QPushButton::clicked, this, &frmOptions::cmdPrinter_Click);
    connect(cmdOK_, &QPushButton::clicked, this, &frmOptions::cmdOK_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmOptions::reject);
    connect(cmdHelp_, &QPushButton::clicked, this, &frmOptions::ShowHelp);
}

void frmOptions::ApplyOptionsCaptions() {
    const MessageTable& m = setup_.messages;
    for (int tab = 0; tab < kTabCount; ++tab)
        TabStrip_->setTabText(tab, m.msg(kMsgFirstTab + tab));
    cmdOK_->setText(m.msg(kMsgOK));
    cmdCancel_->setText(m.msg(kMsgCancel));
    cmdHelp_->setText(m.msg(kMsgHelp));

    Label31_->setText(m.msg(kMsgViewer));
    cmdBrowse_->setText(m.msg(kMsgBrowse));
    Label10_->setText(m.msg(kMsgWidth));
    Label32_->setText(m.msg(kMsgChars));
    Label12_->setText(m.msg(kMsgHeight));
    Label13_->setText(m.msg(kMsgLines));
    Label2_->setText(m.msg(kMsgDateFormat));
    Label1_->setText(m.msg(kMsgMarginsUnit));
    optInches_->setText(m.msg(kMsgInches));
    optMilimeter_->setText(m.msg(kMsgMillimeter));
    chkExit_->setText(m.msg(kMsgExit));
    chkFF_->setText(m.msg(kMsgFilesFirst));
    chkCapitalize_->setText(m.msg(kMsgCapitalize));

    cmdPrinter_->setText(m.msg(kMsgPrinter));
    for (std::size_t i = 0; i < marginLabels_.size(); ++i)
        marginLabels_[i]->setText(m.msg(kMsgFirstMargin + static_cast<int>(i)));
    Label29_->setText(m.msg(kMsgOrientation));
    Label11_->setText(m.msg(kMsgCopies));

    cmdFont_->setText(m.msg(kMsgChooseFont));
    for (std::size_t i = 0; i < legend_.size(); ++i)
        legend_[i]->setText(kMacroCodes[i] + m.msg(kMsgFirstMacro + static_cast<int>(i)));
    Label9_->setText(m.msg(kMsgHeader));
    Label8_->setText(m.msg(kMsgFooter));

    Label16_->setText(m.msg(kMsgLanguage));
}

void frmOptions::SelectStoredTab() {
    const QString stored = setup_.store.ReadUserSetting(
        kAppName, kUserSection, QStringLiteral("LastTab"), QStringLiteral("1"));
    // Text that is no number reads as 0 and so opens the first tab.
    SelectTab(Clamp(WholeNumber(LeadingNumber(stored)), 1, kTabCount));
    ShowTabPage();
}

void frmOptions::FillControls() {
    const Settings& s = setup_.settings;
    txtViewer_->setText(s.TextViewer);
    txtWidth_->setText(QString::number(s.TextWidth));
    txtHeight_->setText(QString::number(s.TextHeight));
    cmbDate_->setCurrentIndex(s.DateFormat >= 0 && s.DateFormat < kDateFormats.size() ? s.DateFormat
                                                                                      : 0);
    (s.Inches ? optInches_ : optMilimeter_)->setChecked(true);
    inchesAtOpen_ = s.Inches;
    SetMarginUnit();
    chkExit_->setChecked(s.ExitWhenDone);
    chkFF_->setChecked(s.FilesFirst);
    chkCapitalize_->setChecked(s.CapitalizeNames);

    lblPrinter_->setText(s.PrinterName);
    const std::array<float, 4> margins = {s.MarginLeft, s.MarginRight, s.MarginTop, s.MarginBottom};
    for (std::size_t i = 0; i < margins.size(); ++i)
        marginBoxes_[i]->setText(LocaleNumber(margins[i]));
    (s.Port ? optPort_ : optLand_)->setChecked(true);
    txtCopies_->setText(QString::number(s.PrinterCopies));

    font_ = QFont(s.FontName);
    if (s.FontSize > 0)
        font_.setPointSize(s.FontSize);
    ShowFontLabel();
    txtHeader_->setText(s.Header);
    txtFooter_->setText(s.Footer);
}

void frmOptions::FillLanguages() {
    languages_ = ListLanguages(setup_.programFolder);
    for (const LanguageChoice& choice : languages_)
        cmbLang_->addItem(QIcon(FlagPicture(choice.flag)), choice.name);
    // No item is selected when the setting names none of the files.
    cmbLang_->setCurrentIndex(FindLanguage(languages_, setup_.settings.Language));
}

int frmOptions::SelectedTab() const {
    return TabStrip_->currentIndex() + 1;
}

void frmOptions::SelectTab(int tab) {
    TabStrip_->setCurrentIndex(tab - 1);
}

void frmOptions::ShowTabPage() {
    // The tab strip shows only the selected panel; the others are disabled too.
    const int selected = TabStrip_->currentIndex();
    for (int i = 0; i < kTabCount; ++i)
        Frame_[static_cast<std::size_t>(i)]->setEnabled(i == selected);
}

void frmOptions::CycleTab(int step) {
    const int tab = SelectedTab();
    SelectTab(step > 0 ? PositiveMod(tab, kTabCount) + 1 : PositiveMod(tab - 2, kTabCount) + 1);
}

void frmOptions::SetMarginUnit() {
    // The margin boxes keep their digits; they are read in the new unit.
    const bool inches = optInches_->isChecked();
    setup_.settings.Inches = inches;
    for (QLabel* unit : unitLabels_)
        unit->setText(setup_.messages.msg(inches ? kMsgUnitInch : kMsgUnitMm));
}

void frmOptions::ShowFontLabel() {
    const double size = font_.pointSizeF() > 0 ? font_.pointSizeF() : setup_.settings.FontSize;
    lblFont_->setText(font_.family() + QStringLiteral(", ") + QLocale::system().toString(size) +
                      u' ' + setup_.messages.msg(kMsgPoints));
}

bool frmOptions::PrinterInstalled() const {
    return setup_.printer != nullptr && !setup_.printer->InstalledPrinters().isEmpty();
}

void frmOptions::cmdBrowse_Click() {
    // "Programs" lists the executable files, as no name pattern can here.
    FileDialogRequest request{
        QString(), QString(), {QStringLiteral("Programs (*)"), QStringLiteral("All files (*)")}, 0};
    request.programsType = 0;
    if (const std::optional<FileDialogAnswer> answer = setup_.dialogs.OpenFile(this, request);
        answer && !answer->path.isEmpty())
        txtViewer_->setText(answer->path);
}

void frmOptions::cmdFont_Click() {
    if (const std::optional<QFont> chosen = setup_.dialogs.ChooseFont(this, font_)) {
        font_ = *chosen;
        ShowFontLabel();
    }
}

void frmOptions::cmdPrinter_Click() {
    if (!PrinterInstalled()) {
        ShowWarning(setup_.messages.msg(kMsgNoPrinter));
        return;
    }
    frmPrinter dialog(setup_, setup_.printer->InstalledPrinters(), this);
    if (dialog.exec() == QDialog::Accepted)
        lblPrinter_->setText(setup_.settings.PrinterName);
}

void frmOptions::cmdOK_Click() {
    const std::optional<Margins> margins = ReadMargins();
    if (!margins)
        return;
    const std::optional<std::int32_t> width = ReadWidth();
    if (!width)
        return;
    if (!CheckMargins(*margins))
        return;
    StoreControls(*margins, *width);
    SaveOptions();
    accept();
}

std::optional<frmOptions::Margins> frmOptions::ReadMargins() {
    Margins margins{};
    for (std::size_t i = 0; i < marginBoxes_.size(); ++i) {
        const std::optional<double> number =
            ParseLocaleNumber(marginBoxes_[i]->text(), QLocale::system());
        // A margin is held in single precision.
        if (!number || std::abs(*number) > std::numeric_limits<float>::max()) {
            ShowWarning(setup_.messages.msg(kMsgMarginNoNumber));
            SelectTab(2);
            marginBoxes_[i]->setFocus();
            return std::nullopt;
        }
        margins[i] = *number;
    }
    return margins;
}

std::optional<std::int32_t> frmOptions::ReadWidth() {
    const std::int32_t width = WholeNumber(LeadingNumber(txtWidth_->text()));
    const int smallest = SmallestTextWidth(setup_.settings);
    if (width >= smallest && width <= kLargestTextWidth)
        return width;
    if (width > kLargestTextWidth)
        ShowWarning(setup_.messages.msg(kMsgWidthTooLarge) + u' ' +
                    QString::number(kLargestTextWidth));
    else
        ShowWarning(setup_.messages.msg(kMsgWidthTooSmall) + u' ' + QString::number(smallest));
    SelectTab(1);
    txtWidth_->setFocus();
    return std::nullopt;
}

bool frmOptions::CheckMargins(const Margins& margins) {
    if (!PrinterInstalled())
        return true;
    // The offsets of the orientation chosen here, in the unit chosen here.
    Settings probe = setup_.settings;
    probe.Port = optPort_->isChecked();
    PrinterOffsets offsets;
    {
        const WaitCursor wait;
        if (ApplyPrinterSetup(probe, *setup_.printer, offsets) != PrinterSetup::Ready)
            return true;
    }
    const std::array<float, 4> minimum = {offsets.LeftOffset, offsets.RightOffset,
                                          offsets.TopOffset, offsets.BottomOffset};
    bool fits = true;
    for (std::size_t i = 0; i < minimum.size(); ++i)
        fits = fits && margins[i] >= minimum[i];
    if (fits)
        return true;
    const MessageTable& m = setup_.messages;
    switch (setup_.dialogs.AskYesNoCancel(
        this, m.msg(kMsgMarginsTooSmall) + u'\n' + m.msg(kMsgRaiseMargins))) {
        case Answer::No:
            return true;
        case Answer::Cancel:
            return false;
        case Answer::Yes:
            break;
    }
    // Lifted into the boxes, for the user to see before pressing OK again.
    const double step = setup_.settings.Inches ? kInchStep : kMillimetreStep;
    for (std::size_t i = 0; i < minimum.size(); ++i) {
        if (margins[i] < minimum[i])
            marginBoxes_[i]->setText(LocaleNumber(
                RoundToStep(minimum[i], step, static_cast<std::int32_t>(RoundMode::Up))));
    }
    return false;
}

void frmOptions::StoreControls(const Margins& margins, std::int32_t width) {
    Settings& s = setup_.settings;
    s.TextViewer = txtViewer_->text();
    s.TextWidth = width;
    s.TextHeight = WholeNumber(LeadingNumber(txtHeight_->text()));
    s.DateFormat = static_cast<std::int16_t>(Clamp(cmbDate_->currentIndex(), 0, 5));
    SetMarginUnit();
    s.ExitWhenDone = chkExit_->isChecked();
    s.FilesFirst = chkFF_->isChecked();
    s.CapitalizeNames = chkCapitalize_->isChecked();
    s.MarginLeft = static_cast<float>(margins[0]);
    s.MarginRight = static_cast<float>(margins[1]);
    s.MarginTop = static_cast<float>(margins[2]);
    s.MarginBottom = static_cast<float>(margins[3]);
    s.Port = optPort_->isChecked();
    const double copies = Clamp(LeadingNumber(txtCopies_->text()), static_cast<double>(kMinCopies),
                                static_cast<double>(kMaxCopies));
    s.PrinterCopies = static_cast<std::int16_t>(WholeNumber(copies));
    s.FontName = font_.family();
    if (font_.pointSizeF() > 0)
        s.FontSize = static_cast<std::int16_t>(
            Clamp(WholeNumber(font_.pointSizeF()), 1,
                  static_cast<std::int32_t>(std::numeric_limits<std::int16_t>::max())));
    s.Header = txtHeader_->text();
    s.Footer = txtFooter_->text();
    // A setting that names none of the listed files stays as it is.
    const int language = cmbLang_->currentIndex();
    if (language >= 0 && static_cast<std::size_t>(language) < languages_.size())
        s.Language = languages_[static_cast<std::size_t>(language)].fileName;
}

void frmOptions::SaveOptions() {
    QString reason;
    const bool general = SaveGeneralSettings(setup_.settings, setup_.store, &reason);
    if (!general)
        ShowWarning(reason);
    reason.clear();
    if (!SavePrinterSettings(setup_.settings, setup_.store, &reason) && general)
        ShowWarning(reason);
}

void frmOptions::ShowWarning(const QString& text) {
    setup_.dialogs.ShowMessage(this, MessageKind::Warning, text);
}

void frmOptions::done(int result) {
    const int tab = SelectedTab();
    setup_.settings.LastTab = static_cast<std::int16_t>(tab);
    setup_.store.WriteUserSetting(kAppName, kUserSection, QStringLiteral("LastTab"),
                                  QString::number(tab));
    // Only the page to reopen on: a store that cannot take it loses nothing else.
    setup_.store.Commit(nullptr);
    FixedDialog::done(result);
}

void frmOptions::reject() {
    setup_.settings.Inches = inchesAtOpen_;
    FixedDialog::reject();
}

void frmOptions::closeEvent(QCloseEvent* event) {
    event->accept();
    done(QDialog::Rejected);
}

}  // namespace zorvel
