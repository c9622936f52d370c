// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/format_dialog.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "run/sample_listing.h"
#include "settings/message_ids.h"
#include "settings/settings_groups.h"
#include "ui/accessible_names.h"
#include "ui/columns_dialog.h"
#include "ui/listing_preview.h"
#include "ui/mnemonics.h"

namespace zorvel {

namespace {

// The options' texts in the order of the formats.
constexpr std::array<int, 5> kFormatOptionCaptions = {kMsgNoSubdirectories,
                                                      kMsgIncludeSubdirectories, kMsgTreeStyle,
                                                      kMsgDirectoryView, kMsgFullPathListFormat};
// Indexed by format number, like kFormatOptionCaptions above; the two arrays must keep the same
// order, or an option would carry another format's text.
constexpr std::array<const char*, 5> kOptionNames = {"optNoSub", "optSub", "optSubTree", "optTree",
                                                     "optFull"};

// The choices of links in web pages, in the order of their stored numbers.
constexpr std::array<int, 4> kLinkChoices = {kMsgWebLinksNone, kMsgWebLinksPage, kMsgWebLinksFile,
                                             kMsgWebLinksBase};
// Index of the last entry of kLinkChoices. It is both the choice that opens the address box and
// the upper bound for a stored number, so it must move along when choices are added or reordered.
constexpr int kLinksBelowAddress = 3;

// The three file-view options stand indented under their caption.
constexpr int kIndent = 18;
const QSize kPreviewSize(360, 300);

}  // namespace

frmFormat::frmFormat(const DialogSetup& setup, QWidget* owner)
    : FixedDialog(owner, "frmFormat", DialogTitle(setup.messages.msg(kMsgFormatTitle)),
                  setup.showHelp),
      setup_(setup),
      fileViewCaption_(Named<QLabel>("Label1")),
      picPreview_(Named<QLabel>("picPreview")),
      cmdOK_(Named<QPushButton>("cmdOK")),
      cmdCancel_(Named<QPushButton>("cmdCancel")),
      cmdColumns_(Named<QPushButton>("Command1")),
      linksCaption_(Named<QLabel>("lblLinks")),
      cmbLinks_(Named<QComboBox>("cmbLinks")),
      txtLinkBase_(Named<QLineEdit>("txtLinkBase")) {
    auto* options = new QVBoxLayout;
    options->addWidget(fileViewCaption_);
    for (std::size_t format = 0; format < kFormatCount; ++format) {
        QRadioButton* option = Named<QRadioButton>(kOptionNames[format]);
        options_[format] = option;
        // A radio button has no signal for a double click, so the dialog watches each option's
        // events in eventFilter.
        option->installEventFilter(this);
        // The clicked signal comes from the user and not from setChecked, so ShowFormatPreview can
        // check an option without calling itself again.
        connect(option, &QRadioButton::clicked, this, [this] { ShowFormatPreview(std::nullopt); });
        // The comparison relies on the formats' numbers running in the order of the options: each
        // row up to and including TreeStyle is indented.
        const bool fileView = format <= static_cast<std::size_t>(ListFormat::TreeStyle);
        auto* row = new QHBoxLayout;
        if (fileView)
            row->addSpacing(kIndent);
        row->addWidget(option);
        options->addLayout(row);
    }
    // A starting choice only: the ShowFormatPreview call that ends the constructor selects the
    // stored format, or clears every option when the number is unknown.
    options_[static_cast<std::size_t>(ListFormat::IncludeSubdirectories)]->setChecked(true);
    options->addStretch();
    // Links in web pages: the address is asked for only when it is used.
    options->addWidget(linksCaption_);
    options->addWidget(cmbLinks_);
    options->addWidget(txtLinkBase_);
    // A label cannot take the focus itself; with a buddy, the shortcut letter in its text leads to
    // the combo box.
    linksCaption_->setBuddy(cmbLinks_);
    txtLinkBase_->setPlaceholderText(QStringLiteral("https://"));
    connect(cmbLinks_, &QComboBox::currentIndexChanged, this,
            [this](int choice) { txtLinkBase_->setEnabled(choice == kLinksBelowAddress); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);
    buttons->addWidget(cmdColumns_);
    options->addLayout(buttons);

    // The size must be fixed before the first preview, because the picture is drawn to the label's
    // current size.
    picPreview_->setFixedSize(kPreviewSize);
    picPreview_->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout;
    layout->addLayout(options);
    layout->addWidget(picPreview_);
    SetFixedLayout(layout);

    // Tab goes from the options to the links and on to the buttons.
    setTabOrder(options_.back(), cmbLinks_);
    setTabOrder(cmbLinks_, txtLinkBase_);
    setTabOrder(txtLinkBase_, cmdOK_);
    cmdOK_->setDefault(true);
    connect(cmdOK_, &QPushButton::clicked, this, &frmFormat::cmdOK_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmFormat::reject);
    connect(cmdColumns_, &QPushButton::clicked, this, &frmFormat::cmdColumns_Click);

    // This fills cmbLinks_, so it has to come before the stored choice is selected; an empty combo
    // box has no entry to select.
    ApplyCaptions();
    // A damaged setting still gives a valid entry: -1 becomes 0 and 7 becomes 3.
    cmbLinks_->setCurrentIndex(std::clamp(setup_.settings.WebLinks, 0, kLinksBelowAddress));
    txtLinkBase_->setText(setup_.settings.WebLinkBase);
    // The combo box signals only a change of index, so the box's state is set here directly as
    // well, for a stored choice that is already the current one.
    txtLinkBase_->setEnabled(cmbLinks_->currentIndex() == kLinksBelowAddress);
    ShowFormatPreview(setup_.settings.Format);
}

// Meant to run once per dialog: the link choices are appended, so a second call would list them
// twice.
void frmFormat::ApplyCaptions() {
    const MessageTable& messages = setup_.messages;
    fileViewCaption_->setText(messages.msg(kMsgFileView));
    NameForReaders(picPreview_, messages.msg(kMsgFormatSample));
    for (std::size_t format = 0; format < kFormatCount; ++format)
        options_[format]->setText(messages.msg(kFormatOptionCaptions[format]));
    cmdOK_->setText(messages.msg(kMsgOK));
    cmdCancel_->setText(messages.msg(kMsgCancel));
    cmdColumns_->setText(messages.msg(kMsgColumns));
    linksCaption_->setText(messages.msg(kMsgWebLinks));
    // Each entry's position is the number stored in WebLinks, so the entries must not be sorted or
    // filtered.
    for (const int choice : kLinkChoices)
        cmbLinks_->addItem(messages.msg(choice));
    NameForReaders(txtLinkBase_, messages.msg(kMsgWebLinkAddress));
    // The language files give these texts no letter.
    QSet<QChar> taken = TakenMnemonics(*this);
    for (QRadioButton* option : options_)
        option->setText(WithFreeMnemonic(option->text(), taken));
    cmdColumns_->setText(WithFreeMnemonic(cmdColumns_->text(), taken));
    linksCaption_->setText(WithFreeMnemonic(linksCaption_->text(), taken));
}

ListFormat frmFormat::SelectedFormat() const {
    // The options stand in the order of the formats' numbers.
    for (std::size_t format = 0; format + 1 < kFormatCount; ++format) {
        if (options_[format]->isChecked())
            return static_cast<ListFormat>(format);
    }
    // Reached with the last option checked and also with none checked. After an unknown stored
    // format, OK therefore stores FullPathList unless the user picks another option.
    return ListFormat::FullPathList;
}

void frmFormat::ShowFormatPreview(std::optional<ListFormat> format) {
    // Kept as a plain number, so that a stored value outside the known formats can be tested
    // before it is used as an index.
    const auto shown = static_cast<std::int32_t>(format.value_or(SelectedFormat()));
    if (shown >= 0 && shown < static_cast<std::int32_t>(kFormatCount)) {
        options_[static_cast<std::size_t>(shown)]->setChecked(true);
    } else {
        // A stored format that is none of the five selects no option.
        for (QRadioButton* option : options_) {
            // A checked button in an exclusive group refuses to be unchecked, so exclusivity is
            // lifted for the moment of clearing.
            option->setAutoExclusive(false);
            option->setChecked(false);
            option->setAutoExclusive(true);
        }
    }
    // One scale for every format, so that the picture does not jump as the
    // user goes through the options.
    std::vector<QStringList> listings;
    // This format hides the parameter of the same name; the format to show is already held in
    // shown.
    for (std::int32_t format = 0; format < static_cast<std::int32_t>(kFormatCount); ++format)
        listings.push_back(SampleListingLines(setup_.settings, setup_.messages, format));
    // Made separately instead of taken from listings, since shown may lie outside 0 to 4 and have
    // no entry there.
    previewLines_ = SampleListingLines(setup_.settings, setup_.messages, shown);
    picPreview_->setPixmap(DrawListingPreview(previewLines_, picPreview_->size(),
                                              PreviewColumns(listings), devicePixelRatioF()));
}

bool frmFormat::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (QRadioButton* option : options_) {
            if (watched != option)
                continue;
            // The click before it has selected the option already; a
            // double click alone selects it too.
            option->setChecked(true);
            // OK reads the format from the checked option, so the option has to be checked before
            // this call.
            cmdOK_Click();
            return true;
        }
    }
    // Everything but a double click on an option goes on to the base class, so the options still
    // handle their ordinary clicks and keys.
    return FixedDialog::eventFilter(watched, event);
}

void frmFormat::cmdOK_Click() {
    setup_.settings.Format = SelectedFormat();
    // The index is the stored number, matching the order of kLinkChoices.
    setup_.settings.WebLinks = cmbLinks_->currentIndex();
    // The address is stored even while its box is disabled, so it is still there when the user
    // returns to that choice.
    setup_.settings.WebLinkBase = txtLinkBase_->text().trimmed();
    QString error;
    // A failed save is only reported: the new choices stay in the settings, the main window's
    // label is still remade and the dialog still closes.
    if (!SaveFormatSetting(setup_.settings, setup_.store, &error))
        setup_.dialogs.ShowMessage(this, MessageKind::Warning, error);
    setup_.mainWindow.MakeFormatLabel();
    accept();
}

void frmFormat::cmdColumns_Click() {
    frmColumns columns(setup_, this);
    // Blocks until the columns dialog closes. Its result is not looked at, so the preview is
    // redrawn after a cancel too.
    columns.exec();
    // The columns may have changed what each format shows.
    ShowFormatPreview(std::nullopt);
}

}  // namespace zorvel
