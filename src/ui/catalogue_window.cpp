// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/catalogue_window.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "output/output_texts.h"
#include "run/catalogue_run.h"
#include "settings/message_ids.h"
#include "ui/accessible_names.h"
#include "ui/mnemonics.h"
#include "util/path_bytes.h"

namespace zorvel {

namespace {

// The listing id a row of the listings tree stands for; volumes have none.
constexpr int kIdRole = Qt::UserRole;
// In pixels. FillListings lets the first column of the listings tree grow with its texts up to
// this width: a wish of 500 is cut to 330, while one of 200 stays 200.
constexpr int kWidestListingColumn = 330;
// The results' path column, and the least width it is given.
constexpr int kPathColumn = 2;
// In pixels. FitResultColumns falls back to this when the other columns leave less room, or none
// at all.
constexpr int kNarrowestPathColumn = 160;

// The widget is made without a parent. It gets one, and with it an owner, when BuildControls puts
// the layout holding it on the window, so whatever is made here must end up in a layout.
template <class W>
W* Named(const char* name) {
    auto* widget = new W;
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A flat table: no branch marks, one row selected at a time. Uniform heights let the view measure
// one row for all of them, which holds only while every row is a single line; cmdSearch_Click
// passes the names it shows through OneLine for that.
QTreeWidget* Table(const char* name) {
    auto* table = Named<QTreeWidget>(name);
    table->setRootIsDecorated(false);
    table->setUniformRowHeights(true);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->header()->setStretchLastSection(true);
    return table;
}

// Takes seconds since the 1970 epoch (UTC) and gives them in the time zone and short date format
// of the system.
QString LocalTime(std::int64_t seconds) {
    return QLocale::system().toString(QDateTime::fromSecsSinceEpoch(seconds), QLocale::ShortFormat);
}

// A stored text as one line of a control: control characters of hostile
// names shown, never obeyed.
QString OneLine(const QString& text) {
    return ListingText(text);
}

}  // namespace

// store, settings, messages and dialogs are kept as references and must outlive the window. The
// order of the calls matters: the control pointers hold nothing usable before BuildControls, and
// the selection signal must be connected before FillListings selects a row.
frmCatalogue::frmCatalogue(CatalogueStore& store, const Settings& settings,
                           const MessageTable& messages, UserDialogs& dialogs, ShowListing show,
                           ShowHelpTopic showHelp, QWidget* owner)
    : QDialog(owner),
      store_(store),
      settings_(settings),
      messages_(messages),
      dialogs_(dialogs),
      show_(std::move(show)),
      showHelp_(std::move(showHelp)) {
    setObjectName(QStringLiteral("frmCatalogue"));
    BuildControls();
    ApplyCaptions();
    ConnectControls();
    FillListings();
    // With an empty catalogue no row is ever selected, so no selection signal comes. This direct
    // call is what disables the note box and the listing buttons then.
    ShowSelected();
}

void frmCatalogue::BuildControls() {
    listingsCaption_ = Named<QLabel>("lblListings");
    tvwListings_ = Named<QTreeWidget>("tvwListings");
    tvwListings_->setColumnCount(3);
    tvwListings_->setSelectionMode(QAbstractItemView::SingleSelection);
    tvwListings_->setMinimumWidth(480);
    noteCaption_ = Named<QLabel>("lblNote");
    txtNote_ = Named<QLineEdit>("txtNote");
    cmdSaveNote_ = Named<QPushButton>("cmdSaveNote");
    cmdDelete_ = Named<QPushButton>("cmdDelete");
    cmdShow_ = Named<QPushButton>("cmdShow");
    searchCaption_ = Named<QLabel>("lblSearch");
    txtSearch_ = Named<QLineEdit>("txtSearch");
    cmdSearch_ = Named<QPushButton>("cmdSearch");
    searchNote_ = Named<QLabel>("lblSearchNote");
    searchNote_->setWordWrap(true);
    resultsCaption_ = Named<QLabel>("lblResults");
    lvwResults_ = Table("lvwResults");
    lvwResults_->setColumnCount(5);
    lvwResults_->setMinimumWidth(480);
    lvwResults_->setTextElideMode(Qt::ElideMiddle);
    // The date, last, keeps the width it was given rather than the rest.
    lvwResults_->header()->setStretchLastSection(false);
    lblFound_ = Named<QLabel>("lblFound");
    cmdHelp_ = Named<QPushButton>("cmdHelp");
    cmdClose_ = Named<QPushButton>("cmdClose");
    TieCaption(listingsCaption_, tvwListings_);
    TieCaption(noteCaption_, txtNote_);
    TieCaption(searchCaption_, txtSearch_);
    TieCaption(resultsCaption_, lvwResults_);

    // Widgets added to the nested layouts stay without a parent until those layouts join the grid,
    // which is set on the window itself. ConnectControls relies on that, as it looks for the
    // buttons among the window's children.
    auto* left = new QVBoxLayout;
    left->addWidget(listingsCaption_);
    left->addWidget(tvwListings_, 1);
    auto* noteRow = new QHBoxLayout;
    noteRow->addWidget(noteCaption_);
    noteRow->addWidget(txtNote_, 1);
    noteRow->addWidget(cmdSaveNote_);
    left->addLayout(noteRow);
    auto* listingButtons = new QHBoxLayout;
    listingButtons->addWidget(cmdShow_);
    listingButtons->addWidget(cmdDelete_);
    listingButtons->addStretch();
    left->addLayout(listingButtons);

    auto* right = new QVBoxLayout;
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchCaption_);
    searchRow->addWidget(txtSearch_, 1);
    searchRow->addWidget(cmdSearch_);
    right->addLayout(searchRow);
    right->addWidget(searchNote_);
    right->addWidget(resultsCaption_);
    right->addWidget(lvwResults_, 1);
    right->addWidget(lblFound_);

    auto* grid = new QGridLayout(this);
    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);
    // Only the right column stretches, so width gained by enlarging the window goes to the results
    // rather than to the listings.
    grid->setColumnStretch(1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdClose_);
    bottom->addWidget(cmdHelp_);
    grid->addLayout(bottom, 1, 0, 1, 2);
    // The two lists ask for at least 480 pixels each, 960 together, which leaves 40 of the opening
    // width for margins and the gap.
    resize(1000, 560);
}

void frmCatalogue::ApplyCaptions() {
    const MessageTable& m = messages_;
    setWindowTitle(QStringLiteral("Zorvel - ") + m.msg(kMsgCatalogueTitle));
    tvwListings_->setHeaderLabels(
        {m.msg(kMsgListingColumn), m.msg(kMsgEntriesColumn), m.msg(kMsgNoteColumn)});
    lvwResults_->setHeaderLabels({m.msg(kMsgVolumeColumn), m.msg(kMsgListingColumn),
                                  m.msg(kMsgPathColumn), m.msg(kMsgHitSizeColumn),
                                  m.msg(kMsgDateColumn)});
    searchNote_->setText(m.msg(kMsgSearchUsesFilter));
    lblFound_->setText(QString());
    // Each caption underlines a letter no other one of the window does.
    QSet<QChar> taken;
    // The set of taken letters is empty at first and is handed to each call in turn, so the order
    // of these rows decides which caption has first claim to a letter. A new caption with a
    // shortcut belongs in this table, or its letter may clash with another.
    const std::pair<QWidget*, int> captions[] = {{listingsCaption_, kMsgKeptListings},
                                                 {noteCaption_, kMsgNoteCaption},
                                                 {cmdSaveNote_, kMsgSaveNote},
                                                 {cmdShow_, kMsgShowListing},
                                                 {cmdDelete_, kMsgDeleteListing},
                                                 {searchCaption_, kMsgNamesToFind},
                                                 {cmdSearch_, kMsgSearch},
                                                 {resultsCaption_, kMsgFoundEntries},
                                                 {cmdClose_, kMsgCloseWindow},
                                                 {cmdHelp_, kMsgHelp}};
    for (const auto& [control, message] : captions) {
        const QString text = WithFreeMnemonic(m.msg(message), taken);
        // Labels and buttons share no base class with a setText, hence the two casts. A control of
        // another kind in the table would be passed over without a word.
        if (auto* label = qobject_cast<QLabel*>(control))
            label->setText(text);
        else if (auto* button = qobject_cast<QPushButton*>(control))
            button->setText(text);
    }
    // The lists are named by their captions (tied above) and, for a reader
    // that asks the list itself, here.
    NameForReaders(tvwListings_, m.msg(kMsgKeptListings));
    NameForReaders(lvwResults_, m.msg(kMsgFoundEntries));
    // The edit boxes show no caption of their own either. They are named from the plain message,
    // and NameForReaders takes out shortcut marks and the closing colon.
    NameForReaders(txtNote_, m.msg(kMsgNoteCaption));
    NameForReaders(txtSearch_, m.msg(kMsgNamesToFind));
}

void frmCatalogue::ConnectControls() {
    // Any change of selection, by the user or by SelectListing, refreshes the note box and the
    // buttons through this one connection.
    connect(tvwListings_, &QTreeWidget::itemSelectionChanged, this, &frmCatalogue::ShowSelected);
    connect(cmdSearch_, &QPushButton::clicked, this, &frmCatalogue::cmdSearch_Click);
    // Return does what its box is for: no button is the window's default,
    // or Return in the search box would save the note as well.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
    connect(txtSearch_, &QLineEdit::returnPressed, this, &frmCatalogue::cmdSearch_Click);
    connect(txtNote_, &QLineEdit::returnPressed, this, &frmCatalogue::cmdSaveNote_Click);
    connect(cmdDelete_, &QPushButton::clicked, this, &frmCatalogue::cmdDelete_Click);
    connect(cmdSaveNote_, &QPushButton::clicked, this, &frmCatalogue::cmdSaveNote_Click);
    connect(cmdShow_, &QPushButton::clicked, this, &frmCatalogue::cmdShow_Click);
    connect(cmdClose_, &QPushButton::clicked, this, &QDialog::accept);
    // The help opens on the catalogue's own section; F1 from any control.
    const auto help = [this] {
        // The help function may be left empty; calling an empty std::function would throw.
        if (showHelp_)
            showHelp_(QStringLiteral("h-catalogue"));
    };
    connect(cmdHelp_, &QPushButton::clicked, this, help);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    f1->setContext(Qt::WindowShortcut);
    connect(f1, &QShortcut::activated, this, help);
    // A volume's row carries no id, so a double click on it shows nothing and keeps its usual
    // meaning of opening or closing the branch.
    connect(tvwListings_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (item->data(0, kIdRole).isValid())
            cmdShow_Click();
    });
}

// Rebuilds the whole tree, so every item pointer taken before the call is dead after it. The
// selection is carried across by listing id, not by item, and must therefore be read before the
// tree is cleared.
void frmCatalogue::FillListings() {
    const std::optional<std::int64_t> selected = SelectedListing();
    tvwListings_->clear();
    std::vector<CatalogueListing> listings;
    try {
        listings = store_.Listings();
    } catch (const CatalogueError& failure) {
        // The list is still empty here, so the rest runs harmlessly over nothing and the tree
        // stays blank.
        TellFailure(failure);
    }
    QMap<QString, QTreeWidgetItem*> volumes;
    const QLocale locale = QLocale::system();
    for (const CatalogueListing& listing : listings) {
        // A reference into the map: a volume met for the first time gives a null pointer, and the
        // assignment below stores the new row for the listings that follow. Volumes thus appear in
        // the order the store first names them, not sorted.
        QTreeWidgetItem*& volume = volumes[listing.volume];
        if (volume == nullptr) {
            volume = new QTreeWidgetItem(tvwListings_, {OneLine(listing.volume)});
            // Spanning and expanding are settings of the tree, not of the item, so the row must
            // already be in the tree, as its constructor saw to.
            volume->setFirstColumnSpanned(true);
            volume->setExpanded(true);
        }
        QStringList roots;
        // Failing to read the folders of one listing does not cost its row: the listing's own root
        // stands in for them, as it does when the store names none.
        try {
            roots = ListedRoots(store_, listing.id);
        } catch (const CatalogueError&) {
        }
        if (roots.isEmpty())
            roots.append(listing.root);
        // The three texts go in with a single arg call, which replaces all places at once. Chained
        // calls would take a "%1" inside a folder's name for a place to fill.
        auto* item = new QTreeWidgetItem(
            volume,
            {QStringLiteral("%1  %2  %3")
                 .arg(QString::number(listing.id), LocalTime(listing.time),
                      OneLine(RootsField(roots))),
             locale.toString(static_cast<qlonglong>(listing.entries)), OneLine(listing.note)});
        item->setData(0, kIdRole, static_cast<qlonglong>(listing.id));
        // The note as stored, beside the shown text that went through OneLine. ShowSelected puts
        // this one in the edit box, so that saving does not write the display form back to the
        // store.
        item->setData(2, kIdRole, listing.note);
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        // Every folder of the listing, one a line.
        QStringList shown;
        for (const QString& root : roots)
            shown.append(OneLine(root));
        item->setToolTip(0, shown.join(u'\n'));
    }
    // The listing's column as wide as it needs, short of hiding the others.
    tvwListings_->resizeColumnToContents(0);
    tvwListings_->setColumnWidth(0, std::min(tvwListings_->columnWidth(0), kWidestListingColumn));
    tvwListings_->resizeColumnToContents(1);
    // A listing selected before is looked for again; if it has been deleted, nothing is selected.
    // Only when nothing was selected does the last listing the store gave become the choice.
    if (selected)
        SelectListing(*selected);
    else if (!listings.empty())
        SelectListing(listings.back().id);
}

// Counts as no listing both when nothing is selected and when a volume is, since a volume's row
// has no value under kIdRole. The button handlers all start from this test.
std::optional<std::int64_t> frmCatalogue::SelectedListing() const {
    const QList<QTreeWidgetItem*> items = tvwListings_->selectedItems();
    if (items.isEmpty() || !items.constFirst()->data(0, kIdRole).isValid())
        return std::nullopt;
    return items.constFirst()->data(0, kIdRole).toLongLong();
}

void frmCatalogue::SelectListing(std::int64_t id) {
    // The iterator goes through the children as well as the volumes. An id that is not in the tree
    // leaves the selection as it is.
    for (QTreeWidgetItemIterator it(tvwListings_); *it != nullptr; ++it) {
        const QVariant data = (*it)->data(0, kIdRole);
        if (data.isValid() && data.toLongLong() == id) {
            tvwListings_->setCurrentItem(*it);
            return;
        }
    }
}

void frmCatalogue::ShowSelected() {
    const std::optional<std::int64_t> id = SelectedListing();
    for (QWidget* control :
         std::initializer_list<QWidget*>{txtNote_, cmdSaveNote_, cmdDelete_, cmdShow_})
        control->setEnabled(id.has_value());
    const QList<QTreeWidgetItem*> items = tvwListings_->selectedItems();
    // The id is tested first because the list of items may be empty, and constFirst needs at least
    // one.
    txtNote_->setText(id ? items.constFirst()->data(2, kIdRole).toString() : QString());
}

void frmCatalogue::cmdSearch_Click() {
    lvwResults_->clear();
    const QString pattern = txtSearch_->text().trimmed();
    if (pattern.isEmpty())
        return;
    std::vector<CatalogueHit> hits;
    try {
        // The settings are read through the reference at each search, so a filter changed since
        // the window opened is applied.
        hits = CatalogueSearch(store_, settings_, pattern);
    } catch (const CatalogueError& failure) {
        TellFailure(failure);
        return;
    }
    const QLocale locale = QLocale::system();
    QList<QTreeWidgetItem*> rows;
    // The rows are gathered first and handed over together, so the view takes one insertion
    // instead of one per hit. From then on the tree owns them.
    rows.reserve(static_cast<qsizetype>(hits.size()));
    for (const CatalogueHit& hit : hits) {
        auto* row = new QTreeWidgetItem(
            {OneLine(hit.volume), QString::number(hit.listing), OneLine(DecodeUtf8(hit.path)),
             locale.toString(static_cast<qulonglong>(hit.size)), LocalTime(hit.lastWriteTime)});
        row->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        row->setToolTip(kPathColumn, row->text(kPathColumn));
        rows.append(row);
    }
    lvwResults_->addTopLevelItems(rows);
    // Must follow the insertion, as the widths are measured from the rows' texts.
    FitResultColumns();
    lblFound_->setText(messages_.msg(kMsgEntriesFound).arg(locale.toString(rows.size())));
}

// Every column but the path as wide as its texts, so that the size and the
// date always show whole; the path takes the room left, elided in its
// middle (its tip holds it whole), and never less than a readable width.
void frmCatalogue::FitResultColumns() {
    int others = 0;
    for (int column = 0; column < lvwResults_->columnCount(); ++column) {
        lvwResults_->resizeColumnToContents(column);
        if (column != kPathColumn)
            others += lvwResults_->columnWidth(column);
    }
    const int room = lvwResults_->viewport()->width() - others;
    const int path = lvwResults_->columnWidth(kPathColumn);
    // With 700 pixels in view and 420 for the others, the room is 280: a path needing 400 gets
    // 280, one needing 200 keeps 200. If the others take 600, the room of 100 is raised to 160 and
    // the table scrolls sideways.
    lvwResults_->setColumnWidth(kPathColumn, std::max(kNarrowestPathColumn, std::min(path, room)));
}

void frmCatalogue::cmdDelete_Click() {
    const std::optional<std::int64_t> id = SelectedListing();
    if (!id)
        return;
    // A row with an id always hangs under a volume's row, so parent() is not null here. The item
    // is used only for the question, before FillListings deletes it.
    const QTreeWidgetItem* item = tvwListings_->selectedItems().constFirst();
    const QString question =
        messages_.msg(kMsgConfirmDeleteListing).arg(QString::number(*id), item->parent()->text(0));
    if (!dialogs_.AskYesNo(this, question))
        return;
    try {
        store_.DeleteListing(*id);
    } catch (const CatalogueError& failure) {
        TellFailure(failure);
    }
    // Reloaded after a failure too, so the tree shows what the store really holds. After a
    // deletion the old id is found no more, and ShowSelected turns the note box and buttons off.
    FillListings();
    ShowSelected();
}

void frmCatalogue::cmdSaveNote_Click() {
    // Return in the note box comes here as well as the button, so the selection is tested rather
    // than taken for granted.
    const std::optional<std::int64_t> id = SelectedListing();
    if (!id)
        return;
    try {
        store_.SetNote(*id, txtNote_->text());
    } catch (const CatalogueError& failure) {
        TellFailure(failure);
    }
    // The refill selects the same listing again, and the selection signal then loads the note from
    // the fresh row.
    FillListings();
}

void frmCatalogue::cmdShow_Click() {
    if (const std::optional<std::int64_t> id = SelectedListing())
        show_(*id);
}

// Only tells the reason; how to go on is left to the caller. A search stops there, while deleting
// and saving go on to reload the tree.
void frmCatalogue::TellFailure(const CatalogueError& failure) {
    dialogs_.ShowMessage(
        this, MessageKind::Warning,
        messages_.msg(kMsgCatalogueUnusable) + u' ' + QString::fromLocal8Bit(failure.what()));
}

}  // namespace zorvel
