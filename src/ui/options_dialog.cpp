// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/options_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCollator>
#include <QComboBox>
#include <QFontInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "output/printer_setup.h"
#include "output/text_writer.h"
#include "scan/postgres_catalogue_store.h"
#include "settings/message_ids.h"
#include "settings/settings_groups.h"
#include "ui/pictures.h"
#include "ui/printer_dialog.h"
#include "util/number_text.h"
#include "util/numbers.h"

namespace zorvel {

namespace {

// Margins are lifted to whole hundredths of an inch or whole millimetres.
constexpr double kInchStep = 0.01;
constexpr double kMillimetreStep = 1;

constexpr std::int16_t kMinCopies = 1;
constexpr std::int16_t kMaxCopies = 999;

// The hourglass for as long as the printer is measured.
class WaitCursor {
  public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    // Qt keeps override cursors on a stack, one restore for each set; a copy would restore twice
    // and take off a cursor it never set.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// A whole number from a typed value, held in 32 bits (the nearest end of the
// range for a value beyond it).
std::int32_t WholeNumber(double value) {
    // Nothing comes back for a value outside 32 bits, and its sign then picks the end: 3e9 gives
    // 2147483647, -3e9 gives -2147483648.
    if (const std::optional<std::int32_t> rounded = RoundHalfEven32(value))
        return *rounded;
    return value < 0 ? std::numeric_limits<std::int32_t>::min()
                     : std::numeric_limits<std::int32_t>::max();
}

QString LocaleNumber(double value) {
    return SingleText(static_cast<float>(value), QLocale::system());
}

}  // namespace

// The order matters. The pages must exist before captions and values go into them, and
// ConnectControls follows the filling so that no slot runs on half-filled controls; the filling
// steps call ShowTabPage and SetMarginUnit themselves. The title is taken from setup because
// setup_ is not initialised yet when the base class is built.
frmOptions::frmOptions(const DialogSetup& setup, QWidget* owner)
    : FixedDialog(owner, "frmOptions", DialogTitle(setup.messages.msg(kMsgOptionsTitle)),
                  setup.showHelp),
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
    FocusFirstControl();
}

void frmOptions::FocusFirstControl() {
    QWidget* page = tabPages_[static_cast<std::size_t>(TabStrip_->currentIndex())];
    // The focus chain is a ring through the whole window, so the walk ends on leaving the page.
    // Labels and disabled controls are passed over; a page with nothing to focus leaves the focus
    // where it was.
    for (QWidget* next = page->nextInFocusChain(); next != page && page->isAncestorOf(next);
         next = next->nextInFocusChain()) {
        if ((next->focusPolicy() & Qt::TabFocus) != 0 && next->isEnabled()) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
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

    connect(cmbLang_, &QComboBox::currentIndexChanged, this, &frmOptions::ShowLanguageNote);
    // One connection covers both units: the two buttons share an exclusive group, so choosing
    // millimetres unchecks optInches_ and emits toggled too.
    connect(optInches_, &QRadioButton::toggled, this, &frmOptions::SetMarginUnit);
    connect(cmdBrowse_, &QPushButton::clicked, this, &frmOptions::cmdBrowse_Click);
    connect(cmdFont_, &QPushButton::clicked, this, &frmOptions::cmdFont_Click);
    connect(cmdPrinter_, &QPushButton::clicked, this, &frmOptions::cmdPrinter_Click);
    connect(cmdOK_, &QPushButton::clicked, this, &frmOptions::cmdOK_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmOptions::reject);
    connect(cmdHelp_, &QPushButton::clicked, this, &frmOptions::ShowHelp);
}

void frmOptions::SelectStoredTab() {
    const QString stored = setup_.store.ReadUserSetting(
        kAppName, kUserSection, QStringLiteral("LastTab"), QStringLiteral("1"));
    // Text that is no number reads as 0 and so opens the first tab.
    SelectTab(Clamp(WholeNumber(LeadingNumber(stored)), 1, kTabCount));
    // Called by hand: currentChanged is not connected yet, and would stay silent anyway when the
    // stored tab is the one already selected.
    ShowTabPage();
}

void frmOptions::FillControls() {
    const Settings& s = setup_.settings;
    txtViewer_->setText(s.TextViewer);
    txtCatalogue_->setText(s.Catalogue);
    txtWidth_->setText(QString::number(s.TextWidth));
    txtHeight_->setText(QString::number(s.TextHeight));
    cmbDate_->setCurrentIndex(s.DateFormat >= 0 && s.DateFormat < cmbDate_->count() ? s.DateFormat
                                                                                    : 0);
    (s.Inches ? optInches_ : optMilimeter_)->setChecked(true);
    // Kept for reject(), because SetMarginUnit writes the setting as soon as a unit is chosen.
    inchesAtOpen_ = s.Inches;
    SetMarginUnit();
    chkExit_->setChecked(s.ExitWhenDone);
    chkFilesFirst_->setChecked(s.FilesFirst);
    chkCapitalize_->setChecked(s.CapitalizeNames);

    lblPrinter_->setText(s.PrinterName);
    const std::array<float, 4> margins = {s.MarginLeft, s.MarginRight, s.MarginTop, s.MarginBottom};
    for (std::size_t i = 0; i < margins.size(); ++i)
        marginBoxes_[i]->setText(LocaleNumber(margins[i]));
    (s.Port ? optPort_ : optLand_)->setChecked(true);
    txtCopies_->setText(QString::number(s.PrinterCopies));

    font_ = QFont(s.FontName);
    // Qt refuses a point size of 0 or less, so such a setting leaves the font at its default size.
    if (s.FontSize > 0)
        font_.setPointSize(s.FontSize);
    ShowFontLabel();
    txtHeader_->setText(s.Header);
    txtFooter_->setText(s.Footer);
}

void frmOptions::FillLanguages() {
    languages_ = ListLanguages(setup_.programFolder);
    // Sorted by name as the list shows it, in the user's language.
    QCollator byName;
    byName.setCaseSensitivity(Qt::CaseInsensitive);
    // Sorted before the items are added, so an item's index in cmbLang_ is also its index in
    // languages_; ShowLanguageNote and StoreControls depend on that. Equal names keep the order
    // they were listed in.
    std::stable_sort(languages_.begin(), languages_.end(),
                     [&byName](const LanguageChoice& a, const LanguageChoice& b) {
                         return byName.compare(a.name, b.name) < 0;
                     });
    for (const LanguageChoice& choice : languages_)
        cmbLang_->addItem(QIcon(FlagPicture(choice.flag, devicePixelRatioF())), choice.name,
                          choice.fileName);
    // No item is selected when the setting names none of the files.
    cmbLang_->setCurrentIndex(FindLanguage(languages_, setup_.settings.Language));
}

void frmOptions::ShowLanguageNote() {
    const int chosen = cmbLang_->currentIndex();
    // The dialog changes settings.Language only in StoreControls, so until OK this compares with
    // the language it opened with, and going back to that one hides the note again.
    lblLangNote_->setVisible(chosen >= 0 &&
                             chosen != FindLanguage(languages_, setup_.settings.Language));
}

// Tabs count from 1 here and in the stored setting, from 0 in Qt and in tabPages_.
int frmOptions::SelectedTab() const {
    return TabStrip_->currentIndex() + 1;
}

void frmOptions::SelectTab(int tab) {
    TabStrip_->setCurrentIndex(tab - 1);
}

void frmOptions::ShowTabPage() {
    // The tab strip shows only the selected panel; the others are disabled too.
    const int selected = TabStrip_->currentIndex();
    for (int i = 0; i < kTabCount; ++i) {
        QWidget* page = tabPages_[static_cast<std::size_t>(i)];
        // A disabled page also keeps its Alt+letter shortcuts from firing, so two pages may
        // underline the same letter.
        page->setEnabled(i == selected);
        // Each tab as high as its own page needs; one width for all, so the
        // tabs stay where they are.
        page->setSizePolicy(QSizePolicy::Preferred,
                            i == selected ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    }
    // Has the surrounding layout measure the tab strip again, now that a different page sets its
    // height.
    TabStrip_->updateGeometry();
}

void frmOptions::CycleTab(int step) {
    const int tab = SelectedTab();
    // PositiveMod wraps values below zero as well. Forward from tab 4: 4 mod 4 is 0, plus 1 gives
    // tab 1. Back from tab 1: -1 mod 4 is 3, plus 1 gives tab 4.
    SelectTab(step > 0 ? PositiveMod(tab, kTabCount) + 1 : PositiveMod(tab - 2, kTabCount) + 1);
}

void frmOptions::SetMarginUnit() {
    // The margin boxes keep their digits; they are read in the new unit.
    const bool inches = optInches_->isChecked();
    // Stored at once rather than on OK: CheckMargins works on this setting, both in its copy for
    // the printer and for its rounding step.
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
    const MessageTable& m = setup_.messages;
    FileDialogRequest request{QString(),
                              QString(),
                              {m.msg(kMsgProgramsType) + QStringLiteral(" (*)"),
                               m.msg(kMsgAllFilesType) + QStringLiteral(" (*)")},
                              0};
    // Index of the programs entry in the list of types above, so it has to follow if that order
    // changes.
    request.programsType = 0;
    request.title = m.msg(kMsgChooseViewer);
    if (const std::optional<FileDialogAnswer> answer = setup_.dialogs.OpenFile(this, request);
        answer && !answer->path.isEmpty())
        txtViewer_->setText(answer->path);
}

void frmOptions::cmdFont_Click() {
    // The dialog lists installed families only: it starts on the one that
    // draws the font (Liberation Mono for Courier New), so that it has it
    // selected instead of falling back to its first family.
    QFont installed = font_;
    installed.setFamily(QFontInfo(font_).family());
    const std::optional<QFont> chosen = setup_.dialogs.ChooseFont(this, installed);
    if (!chosen)
        return;
    // The same family again keeps the setting's own name.
    const QString family =
        chosen->family() == installed.family() ? font_.family() : chosen->family();
    // Size and style come from the choice, the family from above. With Courier New drawn as
    // Liberation Mono, changing only the size leaves Courier New in font_, not the substitute.
    font_ = *chosen;
    font_.setFamily(family);
    ShowFontLabel();
}

void frmOptions::cmdPrinter_Click() {
    if (!PrinterInstalled()) {
        ShowWarning(setup_.messages.msg(kMsgNoPrinter));
        return;
    }
    frmPrinter dialog(setup_, setup_.printer->InstalledPrinters(), this);
    // StoreControls reads no printer name from a control, so the label is refreshed from the
    // setting that the printer dialog leaves behind.
    if (dialog.exec() == QDialog::Accepted)
        lblPrinter_->setText(setup_.settings.PrinterName);
}

// All checks come before StoreControls, so a refused entry leaves the dialog open with the other
// controls not yet stored. CheckMargins follows the two readers because it needs the margins as
// numbers and has to measure the printer.
void frmOptions::cmdOK_Click() {
    const std::optional<Margins> margins = ReadMargins();
    if (!margins)
        return;
    const std::optional<std::int32_t> width = ReadWidth();
    if (!width)
        return;
    if (!CheckMargins(*margins))
        return;
    if (WritesPassword(txtCatalogue_->text())) {
        ShowWarning(setup_.messages.msg(kMsgCataloguePassword));
        SelectTab(0);
        txtCatalogue_->setFocus();
        return;
    }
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
        const std::optional<float> margin = number ? ToSingle(*number) : std::nullopt;
        if (!margin) {
            ShowWarning(setup_.messages.msg(kMsgMarginNotNumber));
            // The tab goes first: selecting it runs ShowTabPage, which enables the page, and Qt
            // gives no focus to a box on a disabled page.
            SelectTab(2);
            marginBoxes_[i]->setFocus();
            return std::nullopt;
        }
        margins[i] = *margin;
    }
    return margins;
}

std::optional<std::int32_t> frmOptions::ReadWidth() {
    // This step cannot fail: text without a number counts as 0 and a number beyond 32 bits as the
    // nearest end, so the range test below deals with both.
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

// True lets OK go on, false keeps the dialog open. Without a printer, or when it cannot be made
// ready, there is nothing to measure against and the margins pass as typed.
bool frmOptions::CheckMargins(const Margins& margins) {
    if (!PrinterInstalled())
        return true;
    // The offsets of the orientation chosen here, in the unit chosen here.
    Settings probe = setup_.settings;
    probe.Port = optPort_->isChecked();
    PrinterOffsets offsets;
    {
        // This block ends before the question is asked, so the hourglass is gone by then.
        const WaitCursor wait;
        if (ApplyPrinterSetup(probe, *setup_.printer, offsets) != PrinterSetup::Ready)
            return true;
    }
    const std::array<float, 4> minimum = {offsets.LeftOffset, offsets.RightOffset,
                                          offsets.TopOffset, offsets.BottomOffset};
    bool fits = true;
    // Both sides come from single precision, so a typed 0.17 meets an offset of 0.17. Kept as a
    // plain double it would be about 0.000000002 smaller and count as too small.
    for (std::size_t i = 0; i < minimum.size(); ++i)
        fits = fits && margins[i] >= minimum[i];
    if (fits)
        return true;
    const MessageTable& m = setup_.messages;
    // No goes on with the margins as typed, Cancel returns to the dialog without touching them,
    // and Yes leaves the switch to raise them.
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
        // Only boxes below their minimum change. Rounding up keeps the result from falling short
        // again: a minimum of 0.167 inch gives 0.17, one of 4.23 mm gives 5.
        if (margins[i] < minimum[i])
            marginBoxes_[i]->setText(LocaleNumber(
                RoundToStep(minimum[i], step, static_cast<std::int32_t>(RoundMode::Up))));
    }
    return false;
}

void frmOptions::StoreControls(const Margins& margins, std::int32_t width) {
    Settings& s = setup_.settings;
    s.TextViewer = txtViewer_->text();
    s.Catalogue = txtCatalogue_->text().trimmed();
    s.TextWidth = width;
    // The hidden box still holds what FillControls put there, so the stored height passes through.
    s.TextHeight = WholeNumber(LeadingNumber(txtHeight_->text()));
    // 5 is the last index of kDateFormats and has to grow with that list; no selection, -1,
    // becomes 0.
    s.DateFormat = static_cast<std::int16_t>(Clamp(cmbDate_->currentIndex(), 0, 5));
    SetMarginUnit();
    s.ExitWhenDone = chkExit_->isChecked();
    s.FilesFirst = chkFilesFirst_->isChecked();
    s.CapitalizeNames = chkCapitalize_->isChecked();
    s.MarginLeft = static_cast<float>(margins[0]);
    s.MarginRight = static_cast<float>(margins[1]);
    s.MarginTop = static_cast<float>(margins[2]);
    s.MarginBottom = static_cast<float>(margins[3]);
    s.Port = optPort_->isChecked();
    // Clamped before the conversion, so that the whole number fits 16 bits: 1200 is stored as 999,
    // text without a number as 1.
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
    // Both groups are tried whatever happens to the first, yet at most one warning appears: the
    // second is shown only if the first save worked.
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
    // Qt's own closeEvent would go through reject(), which puts the margin unit back; calling
    // done() directly is what keeps it.
    done(QDialog::Rejected);
}

}  // namespace zorvel
