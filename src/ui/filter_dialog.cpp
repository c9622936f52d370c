// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/filter_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "settings/message_ids.h"
#include "settings/settings_groups.h"
#include "ui/accessible_names.h"
#include "ui/mnemonics.h"
#include "util/number_text.h"

namespace zorvel {

namespace {

// Index of the "at most" entry in cmbSize_; "at least" is entry 0. PutTexts, LoadValues and
// StoreValues all depend on these two places.
constexpr int kAtMostItem = 1;
// What StoreValues writes to OrderBy when no order button is checked.
constexpr int kNoOrder = 0;

// The attribute grid's buttons carry the tri-state they stand for as id.
constexpr int kSetId = static_cast<int>(AttrState::Set);
constexpr int kEitherId = static_cast<int>(AttrState::Either);
constexpr int kClearId = static_cast<int>(AttrState::Clear);

// A control's objectName and the id of its text. The text itself is looked up only when PutTexts
// runs.
struct RowCaption {
    const char* name;
    int message;
};

// Row i of the attribute grid, in the order of the settings' tri-states.
constexpr RowCaption kAttrRowLabels[kAttrCount] = {
    {"Label13", kMsgArchive}, {"Label18", kMsgReadOnly},      {"Label17", kMsgHidden},
    {"Label16", kMsgSystem},  {"Label15", kMsgDirectoryAttr},
};

// Describes one button of the order group. Its orderBy value also serves as the button's id there,
// so the checked id converts straight back to the setting.
struct OrderButton {
    const char* name;
    int message;
    SortOrder orderBy;  // the OrderBy value it selects
};

// Top to bottom as shown; the numbers are those OrderBy stores.
constexpr OrderButton kOrderButtons[] = {
    {"optName", kMsgNameHead, SortOrder::Name},
    {"optExt", kMsgExtension, SortOrder::Extension},
    {"optDOS", kMsgShortNameHead, SortOrder::ShortName},
    {"optSize", kMsgSizeColumn, SortOrder::Size},
    {"optDate", kMsgDateHead, SortOrder::Date},
};

// The locale's short date and time, but always with four-digit years: two
// digits could not tell 1980 from 2080.
QString ShortDateTimeFormat(const QLocale& locale) {
    // Matches exactly two y's: the tests on both sides reject a pair that is part of a longer run.
    // So dd/MM/yy becomes dd/MM/yyyy, while dd/MM/yyyy is left as it is instead of growing to
    // eight y's.
    static const QRegularExpression twoDigitYear(QStringLiteral("(?<!y)yy(?!y)"));
    return locale.dateTimeFormat(QLocale::ShortFormat)
        .replace(twoDigitYear, QStringLiteral("yyyy"));
}

// Checks the button with id in group; with no such id, none at all. An
// exclusive group never lets its checked button go, so exclusiveness is
// lifted while clearing.
void SelectInGroup(QButtonGroup* group, int id) {
    if (QAbstractButton* button = group->button(id)) {
        button->setChecked(true);
        return;
    }
    // Reached for a stored value that no button stands for. Afterwards the group's checkedId() is
    // -1, a case StoreValues handles for the attributes and for the order.
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons())
        button->setChecked(false);
    group->setExclusive(true);
}

// Appends the index to the name, so that the buttons of one grid column differ: chkY with index 0
// becomes chkY0, with index 4 chkY4.
QRadioButton* ArrayOption(const char* name, int index) {
    auto* option = new QRadioButton;
    option->setObjectName(QString::fromLatin1(name) + QString::number(index));
    return option;
}

QFrame* VerticalLine() {
    UseReaderRoles();
    auto* line = Named<QFrame>("Line1");
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QFrame* HorizontalLine() {
    UseReaderRoles();
    auto* line = Named<QFrame>("Line2");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

}  // namespace

// The order of the three calls matters: PutTexts goes through the captions_ that BuildControls
// collects, and LoadValues writes into the controls it creates.
frmFilter::frmFilter(const DialogSetup& setup, QWidget* owner)
    : FixedDialog(owner, "frmFilter", DialogTitle(setup.messages.msg(kMsgFilterTitle)),
                  setup.showHelp),
      setup_(setup) {
    BuildControls();
    PutTexts();
    LoadValues();
}

// Creates the control and notes it with its message id, leaving it without text until PutTexts. W
// has to be a label or a kind of button, since PutTexts passes over anything else.
template <class W>
W* frmFilter::Captioned(const char* name, int message) {
    W* control = Named<W>(name);
    captions_.emplace_back(control, message);
    return control;
}

QLabel* frmFilter::Caption(const char* name, int message) {
    return Captioned<QLabel>(name, message);
}

// Creates the controls and arranges them, without texts or values. The switches go into switches_
// by their filter index, the same index that LoadValues and StoreValues use for Settings::Filter.
void frmFilter::BuildControls() {
    switches_[kFilterName] = Captioned<QCheckBox>("chkName", kMsgNameFilter);
    txtName_ = TextBox("txtName");

    switches_[kFilterSize] = Captioned<QCheckBox>("chkSize", kMsgSizeFilter);
    cmbSize_ = Named<QComboBox>("cmbSize");
    // Two empty entries hold the places for "at least" and "at most". They must exist by the time
    // PutTexts runs, as setting the text of an entry that is not there does nothing.
    cmbSize_->addItem(QString());
    cmbSize_->addItem(QString());
    txtSize_ = TextBox("txtSize");
    txtSize_->setAlignment(Qt::AlignRight);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(cmbSize_);
    sizeRow->addWidget(txtSize_);
    sizeRow->addWidget(Caption("Label2", kMsgSizeFilterUnit));

    switches_[kFilterDate] = Captioned<QCheckBox>("chkDate", kMsgDateFilter);
    BuildDateBox(dateMin_, "DTPickMin");
    BuildDateBox(dateMax_, "DTPickMax");
    auto* dateRows = new QGridLayout;
    QLabel* between = Caption("Label1", kMsgBetween);
    TieCaption(between, dateMin_.picker);
    dateRows->addWidget(between, 0, 0);
    dateRows->addWidget(dateMin_.picker, 0, 1);
    QLabel* andCaption = Caption("Label3", kMsgAnd);
    TieCaption(andCaption, dateMax_.picker);
    dateRows->addWidget(andCaption, 1, 0);
    dateRows->addWidget(dateMax_.picker, 1, 1);

    switches_[kFilterAttr] = Captioned<QCheckBox>("chkAttr", kMsgAttributesFilter);
    QGridLayout* attributes = BuildAttributeGrid();

    QLabel* orderCaption = Caption("Label23", kMsgOrderBy);
    QLayout* orders = BuildOrderGroup();
    // Only possible after BuildOrderGroup, which creates orderGroup_. The caption's shortcut leads
    // to the first order button, found by its id.
    orderCaption->setBuddy(orderGroup_->button(static_cast<int>(kOrderButtons[0].orderBy)));
    QLayout* directions = BuildDirectionGroup();

    cmdOK_ = Captioned<QPushButton>("cmdOK", kMsgOK);
    cmdOK_->setDefault(true);
    cmdCancel_ = Captioned<QPushButton>("cmdCancel", kMsgCancel);
    connect(cmdOK_, &QPushButton::clicked, this, &frmFilter::cmdOK_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmFilter::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);
    auto* directionAndButtons = new QVBoxLayout;
    directionAndButtons->addLayout(directions);
    directionAndButtons->addStretch();
    directionAndButtons->addLayout(buttons);

    auto* grid = new QGridLayout;
    grid->addWidget(switches_[kFilterName], 0, 0);
    grid->addWidget(txtName_, 0, 1);
    grid->addWidget(switches_[kFilterSize], 1, 0);
    grid->addLayout(sizeRow, 1, 1);
    grid->addWidget(switches_[kFilterDate], 2, 0, Qt::AlignTop);
    grid->addLayout(dateRows, 2, 1);
    grid->addWidget(switches_[kFilterAttr], 3, 0, Qt::AlignTop);
    grid->addLayout(attributes, 3, 1);
    // The line fills column 2 over rows 0 to 3, between the filters on the left and the order on
    // the right. The walk rules in row 4 then run across all four columns.
    grid->addWidget(VerticalLine(), 0, 2, 4, 1);
    grid->addWidget(orderCaption, 0, 3);
    grid->addLayout(orders, 1, 3, 2, 1);
    grid->addLayout(directionAndButtons, 3, 3);
    grid->addLayout(BuildWalkRules(), 4, 0, 1, 4);
    // Until the grid is installed here the controls in it have no parent. This call makes them
    // children of the dialog, which from then on owns them.
    SetFixedLayout(grid);
}

// Which folders the walk leaves out or does not enter, below the filter:
// they hold for every format, whichever switches are on.
QLayout* frmFilter::BuildWalkRules() {
    // These controls are made without Captioned, so PutTexts does not reach them through
    // captions_. PutWalkRuleTexts sets their texts, because their shortcut letters are picked
    // there.
    lblSkip_ = Named<QLabel>("lblSkip");
    txtSkip_ = TextBox("txtSkip");
    TieCaption(lblSkip_, txtSkip_);
    chkSkipFiltered_ = Named<QCheckBox>("chkSkipFiltered");
    chkOneFs_ = Named<QCheckBox>("chkOneFs");
    chkSkipSystem_ = Named<QCheckBox>("chkSkipSystem");
    lblSkipExample_ = Named<QLabel>("lblSkipExample");
    // Greyed out to mark it as a hint below the box and not as a caption of its own.
    lblSkipExample_->setEnabled(false);
    auto* skipRow = new QGridLayout;
    skipRow->addWidget(lblSkip_, 0, 0);
    skipRow->addWidget(txtSkip_, 0, 1);
    skipRow->addWidget(lblSkipExample_, 1, 1);
    skipRow->setColumnStretch(1, 1);
    auto* rules = new QVBoxLayout;
    rules->addWidget(HorizontalLine());
    rules->addLayout(skipRow);
    rules->addWidget(chkSkipFiltered_);
    rules->addWidget(chkOneFs_);
    rules->addWidget(chkSkipSystem_);
    return rules;
}

// Makes only the picker. The box's loaded and shown values are set by LoadDate, which therefore
// has to run before ReadDate.
void frmFilter::BuildDateBox(DateBox& box, const char* name) {
    box.picker = Named<QDateTimeEdit>(name);
    box.picker->setCalendarPopup(true);
    // The format follows the system's locale, as does the reading of the typed size, and not the
    // language chosen for the texts.
    box.picker->setDisplayFormat(ShortDateTimeFormat(QLocale::system()));
    // The widest range the picker allows.
    box.picker->setDateTimeRange(QDate(100, 1, 1).startOfDay(), QDate(9999, 12, 31).endOfDay());
}

// Row 0 holds the heads, and attribute i stands in row i + 1. Columns 0 to 2 are set, either and
// clear; column 3 names the attribute.
QGridLayout* frmFilter::BuildAttributeGrid() {
    auto* grid = new QGridLayout;
    grid->addWidget(Caption("Label19", kMsgAttrSet), 0, 0, Qt::AlignHCenter);
    grid->addWidget(Caption("Label20", kMsgAttrEither), 0, 1, Qt::AlignHCenter);
    grid->addWidget(Caption("Label21", kMsgAttrClear), 0, 2, Qt::AlignHCenter);
    for (int i = 0; i < kAttrCount; ++i) {
        // Each attribute has a group of its own. Without one, option buttons with the same parent
        // exclude each other, and a choice in one row would clear the choice in another.
        auto* row = new QButtonGroup(this);
        const std::pair<const char*, int> columns[] = {
            {"chkY", kSetId}, {"chkX", kEitherId}, {"chkN", kClearId}};
        for (int column = 0; column < 3; ++column) {
            QRadioButton* option = ArrayOption(columns[column].first, i);
            // With the tri-state as the button's id, loading is a look-up by id and storing is a
            // cast of the checked id.
            row->addButton(option, columns[column].second);
            grid->addWidget(option, i + 1, column, Qt::AlignHCenter);
        }
        grid->addWidget(Caption(kAttrRowLabels[i].name, kAttrRowLabels[i].message), i + 1, 3);
        attrRows_[static_cast<std::size_t>(i)] = row;
    }
    return grid;
}

// The buttons get their ids from kOrderButtons and not from their place in the column, so moving
// an entry of the table changes what is shown but not what is stored.
QLayout* frmFilter::BuildOrderGroup() {
    orderGroup_ = new QButtonGroup(this);
    auto* column = new QVBoxLayout;
    for (const OrderButton& order : kOrderButtons) {
        auto* option = Captioned<QRadioButton>(order.name, order.message);
        orderGroup_->addButton(option, static_cast<int>(order.orderBy));
        column->addWidget(option);
    }
    column->addStretch();
    return column;
}

// A group apart from the order buttons, so that choosing a direction leaves the order alone. It
// needs no ids, because the two buttons are read and set through their own members.
QLayout* frmFilter::BuildDirectionGroup() {
    auto* group = new QButtonGroup(this);
    optAZ_ = Captioned<QRadioButton>("optAZ", kMsgAscending);
    optZA_ = Captioned<QRadioButton>("optZA", kMsgDescending);
    group->addButton(optAZ_);
    group->addButton(optZA_);
    auto* row = new QHBoxLayout;
    row->addWidget(optAZ_);
    row->addWidget(optZA_);
    return row;
}

void frmFilter::PutTexts() {
    const MessageTable& m = setup_.messages;
    // Labels and buttons have no common class with a setText, so each control is tried as one and
    // then as the other.
    for (const auto& [control, message] : captions_) {
        if (auto* label = qobject_cast<QLabel*>(control))
            label->setText(m.msg(message));
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            button->setText(m.msg(message));
    }
    cmbSize_->setItemText(0, m.msg(kMsgAtLeast));
    cmbSize_->setItemText(kAtMostItem, m.msg(kMsgAtMost));
    // Comes after the loop above, so that the captions with letters of their own are in place when
    // the free letters are looked for.
    PutWalkRuleTexts();
    NameForReaders();
}

// The language files give these captions no shortcut letter: each takes
// the first letter no other control of the dialog underlines.
void frmFilter::PutWalkRuleTexts() {
    const MessageTable& m = setup_.messages;
    QSet<QChar> taken = TakenMnemonics(*this);
    // All four captions draw on the same set of letters, in this order, so an earlier caption has
    // the first choice.
    lblSkip_->setText(WithFreeMnemonic(m.msg(kMsgSkipFolders), taken));
    chkSkipFiltered_->setText(WithFreeMnemonic(m.msg(kMsgSkipFilteredFolders), taken));
    chkOneFs_->setText(WithFreeMnemonic(m.msg(kMsgOneFileSystem), taken));
    chkSkipSystem_->setText(WithFreeMnemonic(m.msg(kMsgSkipSystemFolders), taken));
    lblSkipExample_->setText(m.msg(kMsgSkipFoldersExample));
}

// The boxes stand beside a switch, not a caption, and the grid's buttons
// have no text: each is named by its switch, its row and its state.
void frmFilter::NameForReaders() {
    const MessageTable& m = setup_.messages;
    const QString size = SpokenCaption(m.msg(kMsgSizeFilter));
    const QString date = SpokenCaption(m.msg(kMsgDateFilter)) + QStringLiteral(": ");
    // The namespace has to be written out: inside the class, the member function of the same name
    // hides the free one.
    zorvel::NameForReaders(txtName_, m.msg(kMsgNameFilter));
    zorvel::NameForReaders(txtSkip_, m.msg(kMsgSkipFolders));
    txtSkip_->setAccessibleDescription(m.msg(kMsgSkipFoldersExample));
    cmbSize_->setAccessibleName(size);
    // Puts the unit in brackets after the filter's name, since the label that shows it stands
    // apart from the box.
    txtSize_->setAccessibleName(size + QStringLiteral(" (") + m.msg(kMsgSizeFilterUnit) + u')');
    dateMin_.picker->setAccessibleName(date + SpokenCaption(m.msg(kMsgBetween)));
    dateMax_.picker->setAccessibleName(date + SpokenCaption(m.msg(kMsgAnd)));
    const std::pair<int, int> states[] = {{kSetId, kMsgAttrMustBeSet},
                                          {kEitherId, kMsgAttrMayBeEither},
                                          {kClearId, kMsgAttrMustBeClear}};
    // Each name joins the row and the state, as in "Hidden: " followed by the text for "must be
    // set". The look-up by id always finds a button, because BuildAttributeGrid gives every row
    // all three ids.
    for (std::size_t i = 0; i < kAttrCount; ++i) {
        const QString row = SpokenCaption(m.msg(kAttrRowLabels[i].message)) + QStringLiteral(": ");
        for (const auto& [id, state] : states)
            attrRows_[i]->button(id)->setAccessibleName(row + m.msg(state));
    }
}

// Copies the settings into the controls; StoreValues is its counterpart. A setting added to one
// needs a line in the other, or OK would drop the user's change or store a value that was never
// shown.
void frmFilter::LoadValues() {
    const Settings& s = setup_.settings;
    for (int i = 0; i < kFilterSwitchCount; ++i)
        switches_[static_cast<std::size_t>(i)]->setChecked(s.Filter[static_cast<std::size_t>(i)]);
    txtName_->setText(s.FilterName);
    cmbSize_->setCurrentIndex(s.FilterSizeMin ? 0 : kAtMostItem);
    txtSize_->setText(QString::number(s.FilterSize));
    LoadDate(dateMin_, s.FilterDateMin);
    LoadDate(dateMax_, s.FilterDateMax);
    // Goes through SelectInGroup because a stored tri-state might match none of the three buttons.
    // The row then opens with nothing checked instead of showing a wrong state.
    for (std::size_t i = 0; i < kAttrCount; ++i)
        SelectInGroup(attrRows_[i], static_cast<int>(s.Attr[i]));
    SelectInGroup(orderGroup_, static_cast<int>(s.OrderBy));
    (s.OrderAZ ? optAZ_ : optZA_)->setChecked(true);
    txtSkip_->setText(s.SkipFolders);
    chkSkipFiltered_->setChecked(s.SkipFilteredFolders);
    chkOneFs_->setChecked(s.OneFileSystem);
    chkSkipSystem_->setChecked(s.SkipSystemFolders);
}

// Remembers the stored value and also what the picker made of it, read back after setting. The two
// can differ: a date before the year 100, for one, lies outside the picker's range.
void frmFilter::LoadDate(DateBox& box, const QDateTime& value) {
    box.picker->setDateTime(value);
    box.loaded = value;
    box.shown = box.picker->dateTime();
}

// Compares the picker with what it showed at the start. If nothing changed, the stored value comes
// back exactly, so that pressing OK on an untouched date does not replace it with the picker's
// version.
QDateTime frmFilter::ReadDate(const DateBox& box) {
    const QDateTime picked = box.picker->dateTime();
    return picked == box.shown ? box.loaded : picked;
}

// Empty in two cases: the text does not parse as a number in the system's locale, or the rounding
// to 32 bits gives no value. An empty box is not taken to mean 0 here.
std::optional<std::int32_t> frmFilter::TypedSize() const {
    const std::optional<double> number = ParseLocaleNumber(txtSize_->text(), QLocale::system());
    return number ? RoundHalfEven32(*number) : std::nullopt;
}

// Leaves the dialog open with the whole text selected, ready to be typed over. It is the caller
// that has to return without storing.
void frmFilter::RefuseSize() {
    setup_.dialogs.ShowMessage(this, MessageKind::Warning, setup_.messages.msg(kMsgSizeNotWhole));
    txtSize_->setFocus();
    txtSize_->selectAll();
}

void frmFilter::cmdOK_Click() {
    // Nothing is stored while the size cannot be read, so that no half of
    // the filter takes effect.
    const std::optional<std::int32_t> size = TypedSize();
    if (!size) {
        RefuseSize();
        return;
    }
    StoreValues(*size);
    // A failed save is reported, but the settings in memory have already changed. That is why the
    // main window's filter label is refreshed and the dialog closed in either case.
    QString reason;
    if (!SaveFilterSettings(setup_.settings, setup_.store, &reason))
        setup_.dialogs.ShowMessage(this, MessageKind::Warning, reason);
    setup_.mainWindow.MakeFilterLabel();
    accept();
}

// Expects a size that TypedSize has accepted, as it writes straight into the shared settings and
// has no way to refuse. The remaining controls need no check.
void frmFilter::StoreValues(std::int32_t size) {
    Settings& s = setup_.settings;
    for (std::size_t i = 0; i < kFilterSwitchCount; ++i)
        s.Filter[i] = switches_[i]->checkState() != Qt::Unchecked;
    s.FilterName = txtName_->text();
    // Everything but the "at most" entry counts as a minimum, even an index of -1 for no entry at
    // all.
    s.FilterSizeMin = cmbSize_->currentIndex() != kAtMostItem;
    s.FilterSize = size;
    s.FilterDateMin = ReadDate(dateMin_);
    s.FilterDateMax = ReadDate(dateMax_);
    for (std::size_t i = 0; i < kAttrCount; ++i) {
        // With no button checked the id is -1, which stands for no tri-state; the attribute is
        // then stored as Clear.
        const int id = attrRows_[i]->checkedId();
        s.Attr[i] = id < 0 ? AttrState::Clear : static_cast<AttrState>(id);
    }
    // An OrderBy value without a button opens with none checked, and its id of -1 is stored as 0
    // here. Pressing OK without choosing an order therefore does not keep such a value.
    const int order = orderGroup_->checkedId();
    s.OrderBy = static_cast<SortOrder>(order < 0 ? kNoOrder : order);
    // Reading one button is enough: LoadValues checks one of the two and their group is exclusive,
    // so optZA_ is always the opposite.
    s.OrderAZ = optAZ_->isChecked();
    s.SkipFolders = txtSkip_->text();
    s.SkipFilteredFolders = chkSkipFiltered_->isChecked();
    s.OneFileSystem = chkOneFs_->isChecked();
    s.SkipSystemFolders = chkSkipSystem_->isChecked();
}

}  // namespace zorvel
