// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMimeData>
#include <QPdfDocument>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTimer>
#include <QUrl>
#include <cmath>

#include "output/output_kinds.h"
#include "output/output_texts.h"
#include "output/pdf_printer_device.h"
#include "output/printer_setup.h"
#include "run/catalogue_run.h"
#include "run/listing_run.h"
#include "run/output_file_chooser.h"
#include "scan/set_path.h"
#include "scan/shorten_path.h"
#include "settings/message_ids.h"
#include "settings/settings_groups.h"
#include "ui/accessible_names.h"
#include "ui/catalogue_window.h"
#include "ui/dialog_frame.h"
#include "ui/filter_dialog.h"
#include "ui/font_measure.h"
#include "ui/format_dialog.h"
#include "ui/mnemonics.h"
#include "ui/options_dialog.h"
#include "ui/preview_window.h"
#include "ui/progress_window.h"
#include "ui/window_places.h"
#include "util/paths.h"
#include "util/program_folder.h"

namespace zorvel {

namespace {

// The place of the filter file type in the file dialogs' type lists.
constexpr int kFilterFileType = 0;

// The summary labels are as wide as this; the path is shortened to fit.
constexpr int kSummaryWidth = 260;
// 50/1440 inch at 96 dots per inch, kept clear at the label's right edge.
constexpr double kPathLabelSlack = 3;

// Makes the box for a summary without a parent; it belongs to the window once the grid in
// BuildControls takes it in.
QLabel* SummaryLabel(const char* name) {
    auto* label = new QLabel;
    label->setObjectName(QString::fromLatin1(name));
    label->setFrameShape(QFrame::Box);
    label->setFixedWidth(kSummaryWidth);
    // QLabel would otherwise guess the format from the text, and a filter or format text that
    // looks like markup would be rendered instead of shown as typed.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Leaves the text format at QLabel's default, so a caller that shows outside text, as lblStatus_
// does, has to set plain text itself.
QLabel* CaptionLabel(const char* name) {
    auto* label = new QLabel;
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// The button stays blank until ApplyCaptions gives it a text in the language of the window.
QPushButton* Button(const char* name) {
    auto* button = new QPushButton;
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QRadioButton* Option(const char* name) {
    auto* option = new QRadioButton;
    option->setObjectName(QString::fromLatin1(name));
    return option;
}

// Whether fileName ends in an extension of patterns ("*.htm *.html").
bool FitsPatterns(const QString& fileName, const char* patterns) {
    // Dropping the star leaves the dot in the comparison: "*.htm" becomes ".htm", so "LIST.HTM"
    // fits and "listhtm" does not. A pattern that does not begin with "*." is passed over, so a
    // bare "*" fits no name.
    for (const QString& pattern : QString::fromLatin1(patterns).split(u' ', Qt::SkipEmptyParts)) {
        if (pattern.startsWith(QStringLiteral("*.")) &&
            fileName.endsWith(pattern.mid(1), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The kind a file of that name is written as: the chosen type's when the
// name has no extension of another kind; a typed extension of another kind
// decides ("x.pdf" with Text chosen is a PDF document).
std::size_t KindForName(const std::vector<const OutputKindEntry*>& kinds, std::size_t chosen,
                        const QString& path) {
    const QString name = FileNamePart(path);
    // The chosen kind is tried before the others, so when two kinds share an extension the user's
    // choice wins over the order of the list. chosen must be a valid index into kinds; Choose sees
    // to that.
    if (FitsPatterns(name, kinds[chosen]->patterns))
        return chosen;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (FitsPatterns(name, kinds[i]->patterns))
            return i;
    }
    // A name without an extension, or with one that no kind knows, keeps the chosen type: "report"
    // and "report.xyz" are both written as that kind.
    return chosen;
}

}  // namespace

// Builds the type list in the order of kinds, so that an index into one is an index into the
// other. The dialog's answer then passes through KindForName, which may settle on another kind
// than the type picked in the list.
std::optional<ChosenOutputFile> OutputFileDialog::Choose(const OutputFilePreset& preset) {
    const std::vector<const OutputKindEntry*> kinds = FileOutputKinds();
    QStringList types;
    int typeIndex = 0;
    for (const OutputKindEntry* kind : kinds) {
        // The entry is not appended yet, so the present size is the index it will get: for the
        // third kind it is 2. If no kind matches the preset, the first type is offered.
        if (preset.kind == kind->kind)
            typeIndex = static_cast<int>(types.size());
        // The patterns go in parentheses behind the name, the form in which Qt's file dialogs read
        // a name filter.
        types.append(messages_.msg(kind->typeName) + QStringLiteral(" (") +
                     QString::fromLatin1(kind->patterns) + u')');
    }
    FileDialogRequest request{folder_, preset.fileName, types, typeIndex};
    request.title = messages_.msg(kMsgSaveListingAs);
    const std::optional<FileDialogAnswer> answer = dialogs_.SaveFile(owner_, request);
    // A cancelled dialog leaves the kept folder as it was.
    if (!answer || answer->path.isEmpty())
        return std::nullopt;
    UseFolderOf(answer->path);
    // KindForName uses this index without a check, so an answer outside the list, such as -1,
    // falls back to the type that was offered.
    const int chosenType =
        answer->typeIndex >= 0 && answer->typeIndex < types.size() ? answer->typeIndex : typeIndex;
    const std::size_t kind = KindForName(kinds, static_cast<std::size_t>(chosenType), answer->path);
    return ChosenOutputFile{answer->path, kinds[kind]->kind};
}

namespace {

// The constructor reads under this section and key and UseFolderOf writes under them; both have to
// use the same pair for the folder to carry over to the next session.
const QString kFileDialogsSection = QStringLiteral("File dialogs");
const QString kLastFolderKey = QStringLiteral("LastFolder");

}  // namespace

// Holds references to dialogs, messages and store, which must outlive this object. frmMain passes
// the messages inside its own language_, which ApplyCaptions assigns in place, so the next dialog
// speaks the new language without being told.
OutputFileDialog::OutputFileDialog(UserDialogs& dialogs, QWidget* owner,
                                   const MessageTable& messages, SettingsStore& store,
                                   const QString& folder)
    : dialogs_(dialogs), owner_(owner), messages_(messages), store_(store), folder_(folder) {
    const QString kept =
        store_.ReadUserSetting(kAppName, kFileDialogsSection, kLastFolderKey, QString());
    if (!kept.isEmpty() && QFileInfo(kept).isDir())
        folder_ = kept;
}

// Takes the path of a file, not of a folder: "/data/lists/a.txt" gives "/data/lists", while
// "/data/lists" would give "/data". The filter file dialogs call it too, so they share one
// starting folder with the output dialog.
void OutputFileDialog::UseFolderOf(const QString& path) {
    folder_ = QFileInfo(path).absolutePath();
    store_.WriteUserSetting(kAppName, kFileDialogsSection, kLastFolderKey, folder_);
    // A folder that cannot be kept is not worth a message.
    QString ignored;
    // If this fails, folder_ still holds the new folder for the rest of the session.
    store_.Commit(&ignored);
}

// The path label, the one place of the window that takes a dropped folder.
class PathLabel final : public QLabel {
  public:
    // A widget gets no drag events until it accepts drops, so the handlers below depend on this
    // call. onDrop must be callable, as dropEvent calls it without a check.
    explicit PathLabel(std::function<void(const QString&)> onDrop) : onDrop_(std::move(onDrop)) {
        setAcceptDrops(true);
    }

  protected:
    // The drag is accepted whatever it carries; what was dropped is looked at in dropEvent.
    void dragEnterEvent(QDragEnterEvent* event) override { AcceptAsCopy(event); }
    void dragMoveEvent(QDragMoveEvent* event) override { AcceptAsCopy(event); }
    // Passes on the first entry alone, however many were dropped. When there is none, or it is not
    // a local file, the callback still runs, with an empty string, and the receiver must be ready
    // for that.
    void dropEvent(QDropEvent* event) override {
        QCoreApplication::processEvents();
        QString first;
        const QList<QUrl> urls = event->mimeData()->urls();
        if (!urls.isEmpty() && urls.constFirst().isLocalFile())
            first = urls.constFirst().toLocalFile();
        AcceptAsCopy(event);
        onDrop_(first);
    }

  private:
    // Answering with a copy, even where the source proposes a move, tells the source that its
    // files stay where they are.
    static void AcceptAsCopy(QDropEvent* event) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }

    std::function<void(const QString&)> onDrop_;
};

// language_ must stay declared before outputDialog_ in the class, because outputDialog_ is given a
// reference to the messages in it, and members are built in the order of their declaration.
frmMain::frmMain(const MainWindowSetup& setup, UserDialogs& dialogs)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint),
      setup_(setup),
      dialogs_(dialogs),
      outputDialog_(dialogs, this, language_.messages, setup.store, setup.currentFolder),
      screenSource_(ScreenFolderFromEnvironment()),
      programFolder_(ProgramFolder(ExecutableFolder())) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Zorvel"));
    // The order matters: ConnectControls and ApplyCaptions use the controls made here, and the
    // first output selection has to happen before the handlers that write to the settings are
    // connected.
    BuildControls();
    ConnectControls();
    RememberPlace(*this, setup_.store);
    // Until a language is applied every text shows its message number.
    ApplyCaptions(LanguageTexts{});
}

// Defined here and not in the header, where frmPreview is only declared: the unique_ptr that holds
// it needs the whole class to delete it.
frmMain::~frmMain() = default;

// Controls are made without a parent and become children of the window when its layouts take them
// in; the window then deletes them, which is why the fields are plain pointers.
void frmMain::BuildControls() {
    directoryCaption_ = CaptionLabel("Label1");
    lblPath_ = new PathLabel([this](const QString& entry) { TakeDroppedFolder(entry); });
    lblPath_->setObjectName(QStringLiteral("lblPath"));
    lblPath_->setFrameShape(QFrame::Box);
    lblPath_->setFixedWidth(kSummaryWidth);
    lblPath_->setTextFormat(Qt::PlainText);
    // MakePathLabel measures with the label's own font, so the bold one has to be set before the
    // path is first shortened.
    QFont bold = font();
    bold.setBold(true);
    lblPath_->setFont(bold);
    cmdBrowse_ = Button("cmdBrowse");
    cmdAddFolder_ = Button("cmdAddFolder");
    filterCaption_ = CaptionLabel("Label3");
    lblFilter_ = SummaryLabel("lblFilter");
    cmdFilter_ = Button("cmdFilter");
    formatCaption_ = CaptionLabel("Label2");
    lblFormat_ = SummaryLabel("lblFormat");
    cmdFormat_ = Button("cmdFormat");
    outputToCaption_ = CaptionLabel("Label4");

    fraTo_ = new QWidget;
    fraTo_->setObjectName(QStringLiteral("fraTo"));
    optPrinter_ = Option("optPrinter");
    optFile_ = Option("optFile");
    optScreen_ = Option("optScreen");
    outputGroup_ = new QButtonGroup(this);
    // The button ids are the OutputTarget values themselves. SetOutputTo finds a button by that
    // value and the idToggled handler casts the id back, so both rest on these three lines.
    outputGroup_->addButton(optPrinter_, static_cast<int>(OutputTarget::Printer));
    outputGroup_->addButton(optFile_, static_cast<int>(OutputTarget::File));
    outputGroup_->addButton(optScreen_, static_cast<int>(OutputTarget::Screen));
    // Makes sure that one option is selected even if OutputTo names none of them. This is done
    // before ConnectControls: with the handler connected, checking this option would store Printer
    // in the settings before the next line reads them.
    optPrinter_->setChecked(true);
    SetOutputTo(setup_.settings.OutputTo);
    auto* options = new QHBoxLayout(fraTo_);
    options->setContentsMargins(0, 0, 0, 0);
    options->addWidget(optPrinter_);
    options->addWidget(optFile_);
    options->addWidget(optScreen_);
    // A reader says each summary with its caption.
    TieCaption(directoryCaption_, lblPath_);
    TieCaption(filterCaption_, lblFilter_);
    TieCaption(formatCaption_, lblFormat_);

    chkKeep_ = new QCheckBox;
    chkKeep_->setObjectName(QStringLiteral("chkKeep"));
    cmdCatalogue_ = Button("cmdCatalogue");
    cmdLoad_ = Button("cmdLoad");
    cmdSave_ = Button("cmdSave");
    cmdOptions_ = Button("cmdOptions");
    cmdOK_ = Button("cmdOK");
    cmdPreview_ = Button("cmdPreview");
    cmdCancel_ = Button("cmdCancel");
    cmdHelp_ = Button("cmdHelp");
    cmdOK_->setDefault(true);
    // What the last run did; shown once there is something to say.
    lblStatus_ = CaptionLabel("lblStatus");
    // The status holds a printer's name, which must not be taken for markup.
    lblStatus_->setTextFormat(Qt::PlainText);
    lblStatus_->setWordWrap(true);
    lblStatus_->hide();

    // Captions stand in column 0, summaries in column 1 and the buttons that change them in column
    // 2; column 3 holds just the button that adds a folder.
    auto* grid = new QGridLayout(this);
    grid->addWidget(directoryCaption_, 0, 0);
    grid->addWidget(lblPath_, 0, 1);
    grid->addWidget(cmdBrowse_, 0, 2);
    grid->addWidget(cmdAddFolder_, 0, 3);
    grid->addWidget(filterCaption_, 1, 0);
    grid->addWidget(lblFilter_, 1, 1);
    grid->addWidget(cmdFilter_, 1, 2);
    grid->addWidget(formatCaption_, 2, 0);
    grid->addWidget(lblFormat_, 2, 1);
    grid->addWidget(cmdFormat_, 2, 2);
    grid->addWidget(outputToCaption_, 3, 0);
    grid->addWidget(fraTo_, 3, 1, 1, 2);
    grid->addWidget(chkKeep_, 4, 1, 1, 2);
    auto* fileButtons = new QHBoxLayout;
    fileButtons->addWidget(cmdLoad_);
    fileButtons->addWidget(cmdSave_);
    fileButtons->addWidget(cmdOptions_);
    fileButtons->addWidget(cmdCatalogue_);
    grid->addLayout(fileButtons, 5, 1, 1, 2);
    auto* runButtons = new QHBoxLayout;
    runButtons->addWidget(cmdOK_);
    runButtons->addWidget(cmdPreview_);
    runButtons->addWidget(cmdCancel_);
    runButtons->addWidget(cmdHelp_);
    grid->addLayout(runButtons, 6, 1, 1, 2);
    grid->addWidget(lblStatus_, 7, 0, 1, 3);
    // The window keeps to the size its layout asks for: the user cannot resize it, and it grows by
    // itself when lblStatus_ is shown.
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

// Must run once, after BuildControls; a second call would connect the slots again and run them
// twice for a click.
void frmMain::ConnectControls() {
    connect(cmdOK_, &QPushButton::clicked, this, &frmMain::cmdOK_Click);
    connect(cmdPreview_, &QPushButton::clicked, this, &frmMain::cmdPreview_Click);
    // Goes through close, and so through closeEvent, which refuses while a run is going on.
    connect(cmdCancel_, &QPushButton::clicked, this, &frmMain::close);
    connect(cmdHelp_, &QPushButton::clicked, this, &frmMain::ShowHelp);
    connect(cmdBrowse_, &QPushButton::clicked, this, &frmMain::cmdBrowse_Click);
    connect(cmdAddFolder_, &QPushButton::clicked, this, &frmMain::cmdAddFolder_Click);
    connect(cmdLoad_, &QPushButton::clicked, this, &frmMain::cmdLoad_Click);
    connect(cmdSave_, &QPushButton::clicked, this, &frmMain::cmdSave_Click);
    connect(cmdFilter_, &QPushButton::clicked, this, &frmMain::cmdFilter_Click);
    connect(cmdFormat_, &QPushButton::clicked, this, &frmMain::cmdFormat_Click);
    connect(cmdOptions_, &QPushButton::clicked, this, &frmMain::cmdOptions_Click);
    connect(cmdCatalogue_, &QPushButton::clicked, this, &frmMain::cmdCatalogue_Click);
    connect(chkKeep_, &QCheckBox::toggled, this,
            [this](bool checked) { setup_.settings.KeepInCatalogue = checked; });
    // The selected option is the settings' output choice.
    connect(outputGroup_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // Changing the selection signals twice, once for the option left and once for the one
        // taken. Just the latter may be stored, or the outcome would hang on the order of the two
        // signals.
        if (checked)
            setup_.settings.OutputTo = static_cast<OutputTarget>(id);
    });
    // F1 from whichever control has the focus.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, &frmMain::ShowHelp);
}

// Puts the texts of a language on the controls and makes a new help viewer for it. The filter and
// format summaries also hold translated text but are not remade here, so a caller that changes the
// language has to follow with ShowSettings.
void frmMain::ApplyCaptions(const LanguageTexts& language) {
    // Assigned in place, since outputDialog_ keeps a reference to the messages in language_.
    language_ = language;
    const MessageTable& m = language_.messages;
    QWidget* const controls[] = {
        directoryCaption_, filterCaption_, formatCaption_, outputToCaption_, cmdBrowse_, cmdFilter_,
        cmdFormat_,        optPrinter_,    optFile_,       optScreen_,       cmdLoad_,   cmdSave_,
        cmdOptions_,       cmdOK_,         cmdCancel_,     cmdHelp_};
    // The position in the array is the offset of the message number: cmdBrowse_ stands at 4 and
    // gets kMsgFirstMainCaption + 4. Reordering the array swaps captions, and kMainCaptionCount
    // must not exceed its 16 entries.
    for (int n = 0; n < kMainCaptionCount; ++n) {
        QWidget* control = controls[n];
        const QString text = m.msg(kMsgFirstMainCaption + n);
        if (auto* label = qobject_cast<QLabel*>(control))
            label->setText(text);
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            button->setText(text);
    }
    cmdPreview_->setText(m.msg(kMsgPreview));
    // This button and the two below are blanked first, so that letters they underlined in the
    // former language do not count as taken.
    cmdAddFolder_->setText(QString());
    // The catalogue's two controls underline a letter the window leaves free.
    chkKeep_->setText(QString());
    cmdCatalogue_->setText(QString());
    // Gathered after the other captions are set, since their underlined letters are the ones to
    // avoid.
    QSet<QChar> taken = TakenMnemonics(*this);
    chkKeep_->setText(WithFreeMnemonic(m.msg(kMsgKeepInCatalogue), taken));
    cmdCatalogue_->setText(WithFreeMnemonic(m.msg(kMsgCatalogueButton), taken));
    cmdAddFolder_->setText(WithFreeMnemonic(m.msg(kMsgAddFolder), taken));
    // The frame is a plain widget without a title of its own, so a reader gets the caption beside
    // it.
    NameForReaders(fraTo_, outputToCaption_->text());
    // Replaces the former viewer and destroys it, so a pointer got from Help() must not be kept
    // across a change of language.
    help_ = std::make_unique<HelpViewer>(language_.helpFile, language_.messages, &setup_.store);
}

// Several folders show as the first and "(+N)"; the tip and a reader have
// them all, one a line.
void frmMain::MakePathLabel() {
    const Settings& settings = setup_.settings;
    const QString suffix = MoreFoldersSuffix(settings);
    // The label's bold font, not the window's: measured in a lighter one, the path would come out
    // too wide for the box.
    const FontMeasure measure(lblPath_->font());
    // Room for the suffix is taken off before the path is shortened, so the count of further
    // folders is not cut away. With 258 pixels inside the frame and a suffix 30 wide, the path
    // gets 258 - 3 - 30 = 225.
    const double width = std::floor(lblPath_->contentsRect().width() - kPathLabelSlack -
                                    (suffix.isEmpty() ? 0.0 : measure.TextWidth(suffix)));
    // A control character in a name would break the one-line label.
    lblPath_->setText(ShortenPath(ListingText(settings.Path), width, measure) + suffix);
    const QStringList folders = ListedFolders(settings);
    lblPath_->setToolTip(folders.join(u'\n'));
    // A reader is told the whole paths, not the shortened one.
    QStringList shown;
    for (const QString& folder : folders)
        shown.append(ListingText(folder));
    lblPath_->setAccessibleName(shown.join(u'\n'));
}

// The box has a fixed width and may cut a long description; the tip carries the whole of it.
void frmMain::MakeFilterLabel() {
    const QString text = DescribeFilter(setup_.settings, language_.messages, QLocale::system());
    lblFilter_->setText(text);
    lblFilter_->setToolTip(text);
}

// The format names' message numbers follow the order of ListFormat, with FullPathList as the last.
// A value outside that range leaves the label as it was.
void frmMain::MakeFormatLabel() {
    const auto format = static_cast<std::int32_t>(setup_.settings.Format);
    if (format >= 0 && format <= static_cast<std::int32_t>(ListFormat::FullPathList))
        lblFormat_->setText(language_.messages.msg(kMsgFirstFormatName + format));
}

// Checking the option runs the idToggled handler, which writes OutputTo; the exclusive group
// clears the other options. For a value without a button, button() returns null and both settings
// and selection stay.
void frmMain::SetOutputTo(OutputTarget target) {
    if (QAbstractButton* option = outputGroup_->button(static_cast<int>(target)))
        option->setChecked(true);
}

// To be called when the settings were changed from outside the controls. The handlers that fire on
// the way write back the values just read, so the settings do not change.
void frmMain::ShowSettings() {
    MakePathLabel();
    MakeFilterLabel();
    MakeFormatLabel();
    SetOutputTo(setup_.settings.OutputTo);
    chkKeep_->setChecked(setup_.settings.KeepInCatalogue);
}

// The dialogs get this window along with the settings, so that they can have the summaries remade.
// The window itself does not look at how a dialog ended.
DialogSetup frmMain::DialogSetupNow() {
    return DialogSetup{setup_.settings, setup_.store,           language_.messages, dialogs_,
                       *this,           [this] { ShowHelp(); }, setup_.printer,     programFolder_};
}

void frmMain::cmdFilter_Click() {
    frmFilter dialog(DialogSetupNow(), this);
    dialog.exec();
}

void frmMain::cmdFormat_Click() {
    frmFormat dialog(DialogSetupNow(), this);
    dialog.exec();
}

void frmMain::cmdOptions_Click() {
    frmOptions dialog(DialogSetupNow(), this);
    dialog.exec();
}

void frmMain::cmdCatalogue_Click() {
    QString error;
    // Opened for this one visit and closed on return. It is declared before the window below,
    // which works on it by reference and so is destroyed first.
    const std::unique_ptr<CatalogueStore> store =
        OpenRunCatalogue(setup_.settings, language_.messages, &error);
    if (store == nullptr) {
        ShowWarning(error);
        return;
    }
    frmCatalogue window(
        *store, setup_.settings, language_.messages, dialogs_,
        [this](std::int64_t id) { RunListing(id); },
        [this](const QString& topic) { help_->ShowHelp(topic); }, this);
    window.exec();
}

// Needs no null check: the constructor calls ApplyCaptions, which makes the viewer.
void frmMain::ShowHelp() {
    help_->ShowHelp();
}

// QDialog takes Escape as a rejection and would dismiss the window; accepting the key here ends
// its handling.
void frmMain::keyPressEvent(QKeyEvent* event) {
    // No button of this window answers Escape.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmMain::closeEvent(QCloseEvent* event) {
    // A run works on this window's state; it ends only through Cancel.
    if (running_) {
        event->ignore();
        return;
    }
    // Help and preview are windows of their own and would otherwise stay behind the closed main
    // window.
    help_->Close();
    preview_.reset();
    event->accept();
}

void frmMain::cmdOK_Click() {
    RunListing(std::nullopt);
}

// Runs one listing from start to end: the question before printing, the run itself, then the
// report and perhaps the closing of the window. Without an id in kept it lists the folders in the
// settings.
void frmMain::RunListing(std::optional<std::int64_t> kept) {
    // The event loop keeps turning while a run shows its progress, so a second request can arrive
    // before the first is done; it is dropped, not queued.
    if (running_)
        return;
    Settings& settings = setup_.settings;
    ListingTarget& target = setup_.target;
    const MessageTable& messages = language_.messages;
    lblStatus_->hide();
    // The pages of a kept listing are not laid out beforehand: the question
    // would count the live folder's.
    if (!kept && GetOutputTo() == OutputTarget::Printer && !ConfirmPrint())
        return;
    // A kept listing's folder is the run's, not the window's.
    const QString folder = settings.Path;
    // Copied, not referenced, because the run may put a kept listing's folders into the same
    // settings; both copies are written back after it.
    const QStringList moreFolders = settings.MorePaths;
    target.RunTarget = GetOutputTo();
    WindowMessages reporter(dialogs_, this);
    running_ = true;
    // viewers_ and screenFiles_ are members passed by pointer, because a viewer and the file it
    // shows are needed after this call has returned.
    const ListingEnd end = MakeListing(ListingRequest{
        settings, messages, target, setup_.printer, outputDialog_, outputPreset_, screenSource_,
        [this, &messages](CancelToken& cancel) {
            return std::make_unique<frmProgress>(this, cancel, messages, dialogs_);
        },
        reporter, UnreadableReport::Count, &viewers_, &screenFiles_, kept, QString()});
    // Has to be cleared before close() below, as closeEvent ignores the request while it is set.
    running_ = false;
    settings.Path = folder;
    settings.MorePaths = moreFolders;
    // A Screen listing stays open in its viewer.
    const bool closing = !kept && end == ListingEnd::Done &&
                         target.RunTarget != OutputTarget::Screen && settings.ExitWhenDone;
    // Printing a kept listing is reported as well, but closing is false for it, so its report
    // appears in the status line alone.
    if (end == ListingEnd::Done && target.RunTarget == OutputTarget::Printer)
        TellJobTaken(closing);
    // Comes last, so that the report of the print job is still shown over an open window.
    if (closing)
        close();
}

bool frmMain::ConfirmPrint() {
    // Without a printer the run itself says why it cannot print.
    PrinterOffsets offsets;
    // The test for a printer comes first, because the call after it dereferences the pointer. The
    // setup is applied here already so that the name read next is that of the printer the settings
    // lead to.
    if (!PrinterInstalled(setup_.printer) ||
        ApplyPrinterSetup(setup_.settings, *setup_.printer, offsets) != PrinterSetup::Ready)
        return true;
    const QString printer = setup_.printer->CurrentPrinterName();
    std::optional<PreviewPages> pages = LayOutPages();
    if (!pages)
        return false;
    // Opened just to count the pages for the question.
    QPdfDocument document;
    document.load(pages->PdfPath());
    const MessageTable& m = language_.messages;
    const QString question = m.msg(kMsgConfirmPrint).arg(printer) + QStringLiteral("\n\n") +
                             m.msg(kMsgConfirmPages) + u' ' +
                             QLocale::system().toString(document.pageCount());
    // These values are the positions of the buttons in the list passed to AskChoice, so the two
    // orders must agree.
    enum Choice { kPrint, kPreview, kCancel };
    const int choice = dialogs_.AskChoice(
        this, question, {m.msg(kMsgPrintButton), m.msg(kMsgPreview), m.msg(kMsgCancel)});
    // Lets go of the file before the pages are handed to the preview or dropped.
    document.close();
    if (choice == kPreview)
        ShowPreview(std::move(*pages));
    // Anything but Print stops the run: after Preview the user has to press OK again to print.
    return choice == kPrint;
}

// Called after a printer run that ended as Done, so the printer pointer is set and is used without
// a check.
void frmMain::TellJobTaken(bool closing) {
    const MessageTable& m = language_.messages;
    const QString printer = setup_.printer->CurrentPrinterName();
    // Another kind of device has no job number to ask for; it counts as 0 and leads to the text
    // without one.
    const auto* device = dynamic_cast<const PdfPrinterDevice*>(setup_.printer);
    const int job = device != nullptr ? device->LastJobId() : 0;
    // Job 57 gives the text with the printer and "57"; 0 or less gives the one with the printer
    // alone. Passing both values in one arg call keeps a "%2" in a printer's name from being
    // filled in.
    const QString text = job > 0 ? m.msg(kMsgJobTaken).arg(printer, QString::number(job))
                                 : m.msg(kMsgJobTakenNoId).arg(printer);
    // Stays until the next RunListing hides it.
    lblStatus_->setText(text);
    lblStatus_->show();
    // The window that closes cannot show it: the word comes in a box.
    if (closing)
        dialogs_.ShowMessage(this, MessageKind::Information, text);
}

void frmMain::cmdPreview_Click() {
    if (running_)
        return;
    if (std::optional<PreviewPages> pages = LayOutPages())
        ShowPreview(std::move(*pages));
}

// Marks the window as running while the pages are made, so it can neither close nor start another
// run. It clears the mark at the end, so it must not be called inside a run; RunListing asks
// ConfirmPrint before it sets the mark.
std::optional<PreviewPages> frmMain::LayOutPages() {
    const MessageTable& messages = language_.messages;
    WindowMessages reporter(dialogs_, this);
    running_ = true;
    // Filled in by the call but not read here: having pages or not is all the callers go by.
    ListingEnd end = ListingEnd::NotStarted;
    std::optional<PreviewPages> pages = MakePreviewPages(
        PreviewRequest{setup_.settings, messages, setup_.target, setup_.printer != nullptr,
                       [this, &messages](CancelToken& cancel) {
                           return std::make_unique<frmProgress>(this, cancel, messages, dialogs_);
                       },
                       reporter},
        &end);
    running_ = false;
    return pages;
}

void frmMain::ShowPreview(PreviewPages pages) {
    const MessageTable& messages = language_.messages;
    // Read before pages is moved into the window, since the warning below still needs it.
    const QString pdfPath = pages.PdfPath();
    // The former preview goes before the new one is built, so two are not open at once.
    preview_.reset();
    auto preview = std::make_unique<frmPreview>(
        PreviewWindowSetup{setup_.settings, messages, dialogs_, [this] { ShowHelp(); },
                           outputDialog_.Folder()},
        std::move(pages), this);
    // On this way out the new window is destroyed with its pages, and preview_ stays empty.
    if (preview->PageCount() == 0) {
        ShowWarning(messages.msg(kMsgPreviewUnreadable) + u' ' + pdfPath);
        return;
    }
    preview_ = std::move(preview);
    // In the middle of the screen the first time, later where it was left.
    CentreOnScreen(*preview_, screen());
    RememberPlace(*preview_, setup_.store);
    // A closed preview goes with its pages' file once its close is done.
    connect(preview_.get(), &QDialog::finished, this, [this] {
        // Deleting the window straight away would destroy it in the middle of its own signal. By
        // the time the timer fires a newer preview may have taken its place, hence the test for
        // one that is not visible.
        QTimer::singleShot(0, this, [this] {
            if (preview_ && !preview_->isVisible())
                preview_.reset();
        });
    });
    // Shown without blocking, so the main window stays usable beside it.
    preview_->show();
}

void frmMain::cmdBrowse_Click() {
    const std::optional<QString> chosen =
        dialogs_.ChooseFolder(this, language_.messages.msg(kMsgChooseFolder), setup_.settings.Path);
    // Cancelling changes nothing, and neither does a choice that SetPath turns down.
    if (!chosen)
        return;
    // The one folder chosen replaces every folder the listing had.
    if (const std::optional<QString> path = SetPath(*chosen, setup_.currentFolder)) {
        setup_.settings.Path = *path;
        setup_.settings.MorePaths.clear();
        MakePathLabel();
    }
}

// The dialog starts in the folder added last, which makes picking several neighbours quicker.
// last() needs a list that is not empty.
void frmMain::cmdAddFolder_Click() {
    const QStringList folders = ListedFolders(setup_.settings);
    const std::optional<QString> chosen =
        dialogs_.ChooseFolder(this, language_.messages.msg(kMsgChooseFolderToAdd), folders.last());
    if (!chosen)
        return;
    if (const std::optional<QString> path = SetPath(*chosen, setup_.currentFolder)) {
        setup_.settings.MorePaths.append(*path);
        MakePathLabel();
    }
}

// An empty entry, which PathLabel sends for anything but a local file, or one that SetPath refuses
// leaves the folders alone. A good one replaces them all, as Browse does.
void frmMain::TakeDroppedFolder(const QString& firstEntry) {
    if (!firstEntry.isEmpty()) {
        if (const std::optional<QString> path = SetPath(firstEntry, setup_.currentFolder)) {
            setup_.settings.Path = *path;
            setup_.settings.MorePaths.clear();
        }
    }
    MakePathLabel();
}

FileDialogRequest frmMain::FilterFileRequest() const {
    const MessageTable& m = language_.messages;
    // The filter type has to stay at the place kFilterFileType names, as the request preselects it
    // and FilterFileNameWithExtension compares with it.
    const QStringList types = {m.msg(kMsgFilterType) + QStringLiteral(" (*.zvf)"),
                               m.msg(kMsgAllFilesType) + QStringLiteral(" (*)")};
    return FileDialogRequest{outputDialog_.Folder(), filterFileName_, types, kFilterFileType};
}

void frmMain::cmdLoad_Click() {
    FileDialogRequest request = FilterFileRequest();
    request.title = language_.messages.msg(kMsgLoadFilterFile);
    const std::optional<FileDialogAnswer> answer = dialogs_.OpenFile(this, request);
    if (!answer || answer->path.isEmpty())
        return;
    // The folder is kept even if the file is then refused, so the next dialog opens where the user
    // was looking.
    outputDialog_.UseFolderOf(answer->path);
    const MessageTable& m = language_.messages;
    // Any other file would load as an empty one: every setting at its default.
    if (!HoldsFilterSettings(answer->path)) {
        ShowWarning(m.msg(kMsgNotAFilterFile) + QStringLiteral("\n") + ListingText(answer->path));
        return;
    }
    // Set after the check, so a refused file is not offered as the name next time.
    filterFileName_ = answer->path;
    const std::vector<UnreadableValue> unreadable = LoadFilterFile(
        setup_.settings, filterFileName_, FilterFileLoad::ListingSettings, setup_.store.codec());
    MakeFilterLabel();
    MakeFormatLabel();
    if (unreadable.empty())
        return;
    QString text = m.msg(kMsgUnreadableValuesList);
    for (const UnreadableValue& value : unreadable) {
        // A key "Size" that held "abc" and was read as 0 gives the line "Size=abc; ", then the
        // message and " 0".
        text += u'\n' + ListingText(value.key + u'=' + value.found) + QStringLiteral("; ") +
                m.msg(kMsgValueUsedInstead) + u' ' + value.used;
    }
    ShowWarning(text);
}

namespace {

// A name saved without an extension while the filter type is chosen gets
// ".zvf": the Load dialog shows only such files.
QString FilterFileNameWithExtension(const FileDialogAnswer& answer) {
    // Looks for a dot in the name alone, so one in a folder does not count: "/data.old/weekly"
    // becomes "/data.old/weekly.zvf", while "weekly.bak" stays as typed. With the type for all
    // files chosen, nothing is added.
    if (answer.typeIndex != kFilterFileType || FileNamePart(answer.path).contains(u'.'))
        return answer.path;
    return answer.path + QStringLiteral(".zvf");
}

}  // namespace

void frmMain::cmdSave_Click() {
    FileDialogRequest request = FilterFileRequest();
    request.title = language_.messages.msg(kMsgSaveFilterFile);
    const std::optional<FileDialogAnswer> answer = dialogs_.SaveFile(this, request);
    if (!answer || answer->path.isEmpty())
        return;
    // Kept before the file is written, so after a failure the next dialog offers the same name
    // again.
    filterFileName_ = FilterFileNameWithExtension(*answer);
    outputDialog_.UseFolderOf(filterFileName_);
    QString reason;
    if (!SaveFilterFile(setup_.settings, filterFileName_, setup_.store.codec(), &reason)) {
        ShowWarning(language_.messages.msg(kMsgFilterNotSaved) + u' ' + filterFileName_ +
                    QStringLiteral(" (") + reason + u')');
    }
}

// Also the way in which viewers_ reports a viewer that failed, through the callback set in the
// header.
void frmMain::ShowWarning(const QString& text) {
    dialogs_.ShowMessage(this, MessageKind::Warning, text);
}

}  // namespace zorvel
