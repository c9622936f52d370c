// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/columns_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "output/more_columns.h"
#include "settings/message_ids.h"
#include "settings/settings_groups.h"
#include "ui/accessible_names.h"
#include "ui/mnemonics.h"
#include "util/number_text.h"

namespace zorvel {

namespace {

// Room for a level of a few digits.
constexpr int kLevelBoxChars = 8;

// The boxes in the digit order of FShow and TShow, with their texts.
constexpr std::array<const char*, kFileColumnCount> kFileBoxNames = {"chkName", "chkDOS", "chkSize",
                                                                     "chkTime", "chkAttr"};
// Position i ties together a box's name, its caption here and the setting FShow[i]: position 2,
// for example, is chkSize, kMsgSizeColumn and FShow[2]. Moving an entry in one table alone would
// put a caption on a box that switches another column.
constexpr std::array<int, kFileColumnCount> kFileBoxCaptions = {
    kMsgNameHead, kMsgShortNameHead, kMsgSizeColumn, kMsgDateHead, kMsgAttributesColumn};
// The same pairing by position holds for the directory view: box i takes its name and caption from
// entry i and reads and writes TShow[i].
constexpr std::array<const char*, kDirColumnCount> kDirBoxNames = {"chkTFiles", "chkTSize",
                                                                   "chkTTFiles", "chkTTSize"};
constexpr std::array<int, kDirColumnCount> kDirBoxCaptions = {
    kMsgFilesColumn, kMsgDirSizeColumn, kMsgTotalFilesColumn, kMsgTotalSizeColumn};

// The more columns' boxes stand in two columns.
constexpr int kMoreBoxColumns = 2;

// Fills the frame with its boxes, one under the other.
template <std::size_t N>
void FillBoxFrame(QGroupBox* frame, const std::array<const char*, N>& boxNames,
                  std::array<QCheckBox*, N>& boxes) {
    // Built with the frame as parent, the layout installs itself there, and each box added to it
    // becomes the frame's child. Qt thus deletes the boxes with the frame; the array only points
    // at them.
    auto* layout = new QVBoxLayout(frame);
    for (std::size_t i = 0; i < N; ++i) {
        boxes[i] = Named<QCheckBox>(boxNames[i]);
        layout->addWidget(boxes[i]);
    }
    // Takes up the spare height, so that the boxes stay together at the top when a neighbouring
    // frame is taller.
    layout->addStretch();
}

}  // namespace

// The controls are built first, then get their texts, then their values. ApplyCaptions and
// ShowSettings go through the box arrays without testing the pointers, so both must come after the
// frames are filled.
frmColumns::frmColumns(const DialogSetup& setup, QWidget* owner)
    : FixedDialog(owner, "frmColumns", DialogTitle(setup.messages.msg(kMsgColumnsTitle)),
                  setup.showHelp),
      setup_(setup),
      levelCaption_(Named<QLabel>("Label33")),
      txtLevel_(TextBox("txtLevel")),
      levelHint_(Named<QLabel>("Label34")),
      fileViewFrame_(Named<QGroupBox>("Frame2")),
      dirViewFrame_(Named<QGroupBox>("Frame1")),
      moreFrame_(Named<QGroupBox>("FrameMore")),
      checksumCaption_(Named<QLabel>("lblChecksumKind")),
      cmbChecksum_(Named<QComboBox>("cmbChecksumKind")),
      cmdOK_(Named<QPushButton>("cmdOK")),
      cmdCancel_(Named<QPushButton>("cmdCancel")),
      cmdHelp_(Named<QPushButton>("cmdHelp")) {
    // Here rather than in the frames' initialisers: the arrays that hold
    // the boxes must exist before the boxes go into them.
    FillBoxFrame(fileViewFrame_, kFileBoxNames, fileBoxes_);
    FillBoxFrame(dirViewFrame_, kDirBoxNames, dirBoxes_);
    // Fills moreBoxes_, which MoreBox searches below when the checksum box is connected; before
    // this call it would find nothing.
    FillMoreFrame();
    levelCaption_->setBuddy(txtLevel_);
    txtLevel_->setFixedWidth(
        txtLevel_->fontMetrics().horizontalAdvance(QString(kLevelBoxChars, u'0')));
    auto* levelRow = new QHBoxLayout;
    levelRow->addWidget(levelCaption_);
    levelRow->addWidget(txtLevel_);
    levelRow->addWidget(levelHint_);
    levelRow->addStretch();

    auto* frames = new QHBoxLayout;
    frames->addWidget(fileViewFrame_);
    frames->addWidget(dirViewFrame_);
    frames->addWidget(moreFrame_);

    // The kinds' own names, the same in every language.
    for (std::size_t kind = 0; kind < kChecksumKindCount; ++kind)
        cmbChecksum_->addItem(ChecksumKindTitle(static_cast<ChecksumKind>(kind)));
    checksumCaption_->setBuddy(cmbChecksum_);
    auto* checksumRow = new QHBoxLayout;
    checksumRow->addWidget(checksumCaption_);
    checksumRow->addWidget(cmbChecksum_);
    checksumRow->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);
    buttons->addWidget(cmdHelp_);

    auto* layout = new QVBoxLayout;
    layout->addLayout(levelRow);
    layout->addLayout(frames);
    layout->addLayout(checksumRow);
    layout->addLayout(buttons);
    // The window keeps following the layout's size hint, so the captions set further down still
    // widen or narrow it.
    SetFixedLayout(layout);

    cmdOK_->setDefault(true);
    if (QCheckBox* box = MoreBox(MoreColumn::Checksum))
        connect(box, &QCheckBox::toggled, this, &frmColumns::FollowChecksumBox);
    connect(cmdOK_, &QPushButton::clicked, this, &frmColumns::cmdOK_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmColumns::reject);
    connect(cmdHelp_, &QPushButton::clicked, this, &frmColumns::ShowHelp);

    ApplyCaptions();
    ShowSettings();
}

// Puts the plain texts on all controls first and picks shortcut letters only at the end, because
// the letters already in use are gathered from the dialog as it then stands.
void frmColumns::ApplyCaptions() {
    const MessageTable& messages = setup_.messages;
    levelCaption_->setText(messages.msg(kMsgMaxLevel));
    levelHint_->setText(messages.msg(kMsgZeroMeansAll));
    fileViewFrame_->setTitle(messages.msg(kMsgFileView));
    dirViewFrame_->setTitle(messages.msg(kMsgDirectoryView));
    for (std::size_t i = 0; i < fileBoxes_.size(); ++i)
        fileBoxes_[i]->setText(messages.msg(kFileBoxCaptions[i]));
    for (std::size_t i = 0; i < dirBoxes_.size(); ++i)
        dirBoxes_[i]->setText(messages.msg(kDirBoxCaptions[i]));
    // The look-up below needs no null test: FillMoreFrame makes a box only for a column that has a
    // MoreColumnInfo, so every column in moreBoxes_ has one.
    moreFrame_->setTitle(messages.msg(kMsgMoreColumns));
    for (const auto& [column, box] : moreBoxes_)
        box->setText(messages.msg(MoreColumnInfoOf(column)->caption));
    checksumCaption_->setText(messages.msg(kMsgChecksumKindLabel));
    NameForReaders(cmbChecksum_, messages.msg(kMsgChecksumKindLabel));
    cmdOK_->setText(messages.msg(kMsgOK));
    cmdCancel_->setText(messages.msg(kMsgCancel));
    cmdHelp_->setText(messages.msg(kMsgHelp));
    // The name, short name and date texts are column heads of the listings
    // too, so the language files give them no letter: one is picked here.
    QSet<QChar> taken = TakenMnemonics(*this);
    // 0, 1 and 3 are chkName, chkDOS and chkTime. The size and attributes boxes, 2 and 4, keep
    // their texts just as the language file gives them.
    for (std::size_t column : {0U, 1U, 3U})
        fileBoxes_[column]->setText(WithFreeMnemonic(fileBoxes_[column]->text(), taken));
    // So are the checksum's head and the kinds' caption, whose letters the
    // other boxes took in one language or another.
    if (QCheckBox* box = MoreBox(MoreColumn::Checksum))
        box->setText(WithFreeMnemonic(box->text(), taken));
    checksumCaption_->setText(WithFreeMnemonic(checksumCaption_->text(), taken));
}

// Gives nullptr when the column has no box, which happens when FillMoreFrame found no information
// for it. Callers have to test the result before using it.
QCheckBox* frmColumns::MoreBox(MoreColumn column) const {
    for (const auto& [boxColumn, box] : moreBoxes_) {
        if (boxColumn == column)
            return box;
    }
    return nullptr;
}

// The kind matters only with a checksum column.
void frmColumns::FollowChecksumBox() {
    const QCheckBox* box = MoreBox(MoreColumn::Checksum);
    // A missing checksum box counts as not ticked, so the kind and its caption are then greyed
    // out.
    const bool chosen = box != nullptr && box->isChecked();
    checksumCaption_->setEnabled(chosen);
    cmbChecksum_->setEnabled(chosen);
}

// Copies the settings into the controls and changes no setting. It runs once, at the end of the
// constructor, when all boxes exist.
void frmColumns::ShowSettings() {
    const Settings& settings = setup_.settings;
    txtLevel_->setText(QString::number(settings.SubLevel));
    for (std::size_t i = 0; i < fileBoxes_.size(); ++i)
        fileBoxes_[i]->setChecked(settings.FShow[i]);
    for (std::size_t i = 0; i < dirBoxes_.size(); ++i)
        dirBoxes_[i]->setChecked(settings.TShow[i]);
    // A box is ticked when its column occurs anywhere in the stored list. The order of that list
    // is not visible in the dialog; TickedMoreColumns takes it from the settings again on OK.
    for (const auto& [column, box] : moreBoxes_) {
        const auto& chosen = settings.MoreColumns;
        box->setChecked(std::find(chosen.begin(), chosen.end(), column) != chosen.end());
    }
    // The constructor adds the kinds in the order of their numbers, so an item's index is the
    // number of its kind. cmdOK_Click relies on the same match when it casts the index back.
    cmbChecksum_->setCurrentIndex(static_cast<int>(settings.ChecksumKind));
    // Called directly because toggled is sent only on a change: a checksum box that starts
    // unticked and stays so sends nothing, and the kind would remain enabled.
    FollowChecksumBox();
}

// Goes through all column numbers from 0 and makes a box for each that has information. The order
// of moreBoxes_ that results is also the order in which TickedMoreColumns appends new columns.
void frmColumns::FillMoreFrame() {
    auto* layout = new QGridLayout(moreFrame_);
    for (std::size_t i = 0; i < kMoreColumnCount; ++i) {
        const MoreColumnInfo* info = MoreColumnInfoOf(static_cast<MoreColumn>(i));
        if (info == nullptr)
            continue;
        auto* box = Named<QCheckBox>(info->boxName);
        // The place comes from the number of boxes made so far, not from i, so a skipped column
        // leaves no gap. The third box has at = 2 and goes to row 1, column 0; the fourth goes to
        // row 1, column 1.
        const int at = static_cast<int>(moreBoxes_.size());
        layout->addWidget(box, at / kMoreBoxColumns, at % kMoreBoxColumns);
        moreBoxes_.emplace_back(info->column, box);
    }
    // Gives the spare height to the row after the last, which keeps the boxes at the top of the
    // frame.
    layout->setRowStretch(layout->rowCount(), 1);
}

// Works in two passes, the stored list first and the boxes second. With C, A stored, boxes in the
// order A, B, C and all three ticked, the result is C, A, B; with C unticked it is A, B.
std::vector<MoreColumn> frmColumns::TickedMoreColumns() const {
    // A column this build has no box for stays as it was stored.
    const auto ticked = [this](MoreColumn column) {
        for (const auto& [boxColumn, box] : moreBoxes_) {
            if (boxColumn == column)
                return box->isChecked();
        }
        return true;
    };
    std::vector<MoreColumn> columns;
    for (const MoreColumn column : setup_.settings.MoreColumns) {
        if (ticked(column))
            columns.push_back(column);
    }
    // The search keeps out columns the first pass has already taken, which would otherwise appear
    // twice.
    for (const auto& [column, box] : moreBoxes_) {
        if (box->isChecked() && std::find(columns.begin(), columns.end(), column) == columns.end())
            columns.push_back(column);
    }
    return columns;
}

// The level is the only input that can be refused, so it is read before any setting is touched. It
// stays empty when the text does not parse as a number or when the rounding gives no value.
void frmColumns::cmdOK_Click() {
    std::optional<std::int32_t> level;
    if (const std::optional<double> number =
            ParseLocaleNumber(txtLevel_->text(), QLocale::system()))
        level = RoundHalfEven32(*number);
    if (!level) {
        setup_.dialogs.ShowMessage(this, MessageKind::Warning,
                                   setup_.messages.msg(kMsgLevelNotWhole));
        // The focus goes back to the rejected text with all of it selected, so that typing
        // replaces it.
        txtLevel_->setFocus();
        txtLevel_->selectAll();
        return;
    }
    // A reference to the settings the dialog was opened with, not a copy: each assignment below
    // takes effect at once, whether or not saving succeeds.
    Settings& settings = setup_.settings;
    settings.SubLevel = *level;
    for (std::size_t i = 0; i < fileBoxes_.size(); ++i)
        settings.FShow[i] = fileBoxes_[i]->isChecked();
    for (std::size_t i = 0; i < dirBoxes_.size(); ++i)
        settings.TShow[i] = dirBoxes_[i]->isChecked();
    // TickedMoreColumns still reads the old list from these settings and returns a new one, which
    // then replaces it.
    settings.MoreColumns = TickedMoreColumns();
    settings.ChecksumKind = static_cast<ChecksumKind>(cmbChecksum_->currentIndex());
    // A failed save is reported but does not keep the dialog open: the new values stay in force in
    // memory and the dialog closes as accepted.
    QString error;
    if (!SaveColumnSettings(settings, setup_.store, &error))
        setup_.dialogs.ShowMessage(this, MessageKind::Warning, error);
    accept();
}

}  // namespace zorvel
