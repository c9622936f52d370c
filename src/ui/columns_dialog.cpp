#include "ui/columns_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "settings/settings_groups.h"
#include "util/number_text.h"

namespace zorvel {

namespace {

constexpr int kMsgLevel = 29;
constexpr int kMsgLevelHint = 30;
constexpr int kMsgFileView = 31;
constexpr int kMsgDirectoryView = 37;
constexpr int kMsgOK = 13;
constexpr int kMsgCancel = 42;
constexpr int kMsgHelp = 15;
constexpr int kMsgNoLevel = 152;
// Room for a level of a few digits.
constexpr int kLevelBoxChars = 8;

// The boxes in the digit order of FShow and TShow, with their texts.
constexpr std::array<const char*, kFileColumnCount> kFileBoxNames = {"chkName", "chkDOS", "chkSize",
                                                                     "chkTime", "chkAttr"};
constexpr std::array<int, kFileColumnCount> kMsgFileBoxes = {32, 33, 34, 35, 36};
constexpr std::array<const char*, kDirColumnCount> kDirBoxNames = {"chkTFiles", "chkTSize",
                                                                   "chkTTFiles", "chkTTSize"};
constexpr std::array<int, kDirColumnCount> kMsgDirBoxes = {38, 39, 40, 41};

// Fills the frame with its boxes, one under the other.
template <std::size_t N>
void FillBoxFrame(QGroupBox* frame, const std::array<const char*, N>& boxNames,
                  std::array<QCheckBox*, N>& boxes) {
    auto* layout = new QVBoxLayout(frame);
    for (std::size_t i = 0; i < N; ++i) {
        boxes[i] = Named<QCheckBox>(boxNames[i]);
        layout->addWidget(boxes[i]);
    }
    layout->addStretch();
}

}  // namespace

frmColumns::frmColumns(const DialogSetup& setup, QWidget* owner)
    : FixedDialog(owner, "frmColumns", QStringLiteral("Zorvel - Columns"), setup.showHelp),
      setup_(setup),
      label33_(Named<QLabel>("Label33")),
      txtLevel_(TextBox("txtLevel")),
      label34_(Named<QLabel>("Label34")),
      frame2_(Named<QGroupBox>("Frame2")),
      frame1_(Named<QGroupBox>("Frame1")),
      cmdOK_(Named<QPushButton>("cmdOK")),
      cmdCancel_(Named<QPushButton>("cmdCancel")),
      cmdHelp_(Named<QPushButton>("cmdHelp")) {
    // Here rather than in the frames' initialisers: the arrays that hold
    // the boxes must exist before the boxes go into them.
    FillBoxFrame(frame2_, kFileBoxNames, fileBoxes_);
    FillBoxFrame(frame1_, kDirBoxNames, dirBoxes_);
    label33_->setBuddy(txtLevel_);
    txtLevel_->setFixedWidth(
        txtLevel_->fontMetrics().horizontalAdvance(QString(kLevelBoxChars, u'0')));
    auto* levelRow = new QHBoxLayout;
    levelRow->addWidget(label33_);
    levelRow->addWidget(txtLevel_);
    levelRow->addWidget(label34_);
    levelRow->addStretch();

    auto* frames = new QHBoxLayout;
    frames->addWidget(frame2_);
    frames->addWidget(frame1_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);
    buttons->addWidget(cmdHelp_);

    auto* layout = new QVBoxLayout;
    layout->addLayout(levelRow);
    layout->addLayout(frames);
    layout->addLayout(buttons);
    SetFixedLayout(layout);

    cmdOK_->setDefault(true);
    connect(cmdOK_, &QPushButton::clicked, this, &frmColumns::cmdOK_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmColumns::reject);
    connect(cmdHelp_, &QPushButton::clicked, this, &frmColumns::ShowHelp);

    ApplyCaptions();
    ShowSettings();
}

void frmColumns::ApplyCaptions() {
    const MessageTable& messages = setup_.messages;
    label33_->setText(messages.msg(kMsgLevel));
    label34_->setText(messages.msg(kMsgLevelHint));
    frame2_->setTitle(messages.msg(kMsgFileView));
    frame1_->setTitle(messages.msg(kMsgDirectoryView));
    for (std::size_t i = 0; i < fileBoxes_.size(); ++i)
        fileBoxes_[i]->setText(messages.msg(kMsgFileBoxes[i]));
    for (std::size_t i = 0; i < dirBoxes_.size(); ++i)
        dirBoxes_[i]->setText(messages.msg(kMsgDirBoxes[i]));
    cmdOK_->setText(messages.msg(kMsgOK));
    cmdCancel_->setText(messages.msg(kMsgCancel));
    cmdHelp_->setText(messages.msg(kMsgHelp));
}

void frmColumns::ShowSettings() {
    const Settings& settings = setup_.settings;
    txtLevel_->setText(QString::number(settings.SubLevel));
    for (std::size_t i = 0; i < fileBoxes_.size(); ++i)
        fileBoxes_[i]->setChecked(settings.FShow[i]);
    for (std::size_t i = 0; i < dirBoxes_.size(); ++i)
        dirBoxes_[i]->setChecked(settings.TShow[i]);
}

void frmColumns::cmdOK_Click() {
    std::optional<std::int32_t> level;
    if (const std::optional<double> number =
            ParseLocaleNumber(txtLevel_->text(), QLocale::system()))
        level = RoundHalfEven32(*number);
    if (!level) {
        setup_.dialogs.ShowMessage(this, MessageKind::Warning, setup_.messages.msg(kMsgNoLevel));
        txtLevel_->setFocus();
        txtLevel_->selectAll();
        return;
    }
    Settings& settings = setup_.settings;
    settings.SubLevel = *level;
    for (std::size_t i = 0; i < fileBoxes_.size(); ++i)
        settings.FShow[i] = fileBoxes_[i]->isChecked();
    for (std::size_t i = 0; i < dirBoxes_.size(); ++i)
        settings.TShow[i] = dirBoxes_[i]->isChecked();
    QString error;
    if (!SaveColumnSettings(settings, setup_.store, &error))
        setup_.dialogs.ShowMessage(this, MessageKind::Warning, error);
    accept();
}

}  // namespace zorvel
