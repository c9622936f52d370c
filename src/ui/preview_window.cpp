// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preview_window.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfPageRenderer>
#include <QPdfView>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QShortcut>
#include <QSpacerItem>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "output/output_texts.h"
#include "settings/message_ids.h"
#include "ui/accessible_names.h"

namespace zorvel {

namespace {

// The zoom list: the two fits, then these factors.
constexpr int kFitWidthItem = 0;
constexpr int kFitPageItem = 1;
// Factor i belongs to item kFirstStepItem + i of the zoom list, so 1.0 at index 3 is item 5. The
// factors must stay in ascending order, because StepZoom finds its place among them with a binary
// search.
constexpr std::array kZoomSteps = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};
constexpr int kFirstStepItem = 2;

// A window a little smaller than the screen, upright like a page.
constexpr double kScreenShare = 0.85;
// With 1000 pixels of available height the window becomes 850 high and 680 wide.
constexpr double kWidthPerHeight = 0.8;

// The gap between the groups of the buttons, and what a window manager's
// frame may add to the window's width.
constexpr int kGroupGap = 12;
constexpr int kFrameAllowance = 16;

const QString kJobFallbackName = QStringLiteral("Zorvel");

QPushButton* Button(const char* name) {
    // Made without a parent; adding it to a layout of the dialog in LayOutControls makes the
    // dialog its owner.
    auto* button = new QPushButton;
    button->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default, so Enter in the page box would also press one of
    // them.
    button->setAutoDefault(false);
    return button;
}

// The steps of the zoom: buttons as small as their sign.
QToolButton* ZoomButton(const char* name) {
    auto* button = new QToolButton;
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// Copies the file at from to path, replacing a file there only once the
// copy is complete; "" or the reason.
QString CopyFile(const QString& from, const QString& path) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return source.errorString();
    // QSaveFile writes to a temporary file and puts it in place of the target on commit. A return
    // before that drops the temporary file and leaves an existing target as it was.
    QSaveFile target(path);
    if (!target.open(QIODevice::WriteOnly))
        return target.errorString();
    // A read that breaks off gives fewer bytes than the source's size, so this comparison catches
    // it as well as a failed write. commit runs only when the counts agree.
    if (target.write(source.readAll()) != source.size() || !target.commit())
        return target.errorString();
    return QString();
}

}  // namespace

frmPreview::frmPreview(const PreviewWindowSetup& setup, PreviewPages pages, QWidget* owner)
    : QDialog(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::WindowMinMaxButtonsHint),
      setup_(setup),
      pages_(std::move(pages)),
      document_(new QPdfDocument(this)),
      view_(new QPdfView(this)) {
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(DialogTitle(setup.messages.msg(kMsgPreviewTitle)));
    // Loaded before BuildControls, which takes the range and suffix of the page box from the page
    // count.
    document_->load(pages_.PdfPath());
    BuildControls();
    ConnectControls();
    // The texts must be in place before LayOutControls, which measures the buttons to choose
    // between one row and two.
    ApplyTexts();
    LayOutControls();
    // Sets the page box and the page buttons for the first page, without waiting for the navigator
    // to report a change.
    ShowPageNumber(0);
    view_->setFocus();
}

// pages_ is a member and goes right after this body, taking the folder with the PDF along. The
// view and the document are children of the dialog and are deleted later, by the base class.
// Without the steps here they would still hold the file when its folder is removed.
frmPreview::~frmPreview() {
    // The view lets go of the pages before their file goes.
    view_->setDocument(nullptr);
    document_->close();
    // The view's page renderer keeps its drawing thread past the view's end
    // unless it is stopped first.
    if (auto* renderer = view_->findChild<QPdfPageRenderer*>())
        renderer->setRenderMode(QPdfPageRenderer::RenderMode::SingleThreaded);
}

// Runs before ConnectControls, so setting ranges and values here triggers no page change.
void frmPreview::BuildControls() {
    view_->setObjectName(QStringLiteral("pdfView"));
    // One page at a time: Page Up and Page Down turn pages, and only the
    // page shown is drawn.
    view_->setPageMode(QPdfView::PageMode::SinglePage);
    // The page-fit leaves the page spacing free above and below the page
    // where the document margins lie; made equal, the page fits whole.
    const QMargins margins = view_->documentMargins();
    view_->setPageSpacing(margins.top() + margins.bottom());
    // Must agree with the item that ApplyTexts selects in the zoom list.
    view_->setZoomMode(QPdfView::ZoomMode::FitInView);
    view_->setDocument(document_);

    cmdPrint_ = Button("cmdPrint");
    cmdSavePdf_ = Button("cmdSavePdf");
    cmdPreviousPage_ = Button("cmdPreviousPage");
    cmdNextPage_ = Button("cmdNextPage");
    txtPage_ = new QSpinBox;
    txtPage_->setObjectName(QStringLiteral("txtPage"));
    // With no pages the range is 1 to 1 instead of the reversed 1 to 0, while the suffix still
    // shows the true count.
    txtPage_->setRange(1, std::max(PageCount(), 1));
    txtPage_->setSuffix(QStringLiteral(" / %1").arg(PageCount()));
    txtPage_->setAlignment(Qt::AlignRight);
    // valueChanged then waits for Enter or the loss of focus; otherwise typing 12 would go to page
    // 1 first.
    txtPage_->setKeyboardTracking(false);
    cboZoom_ = new QComboBox;
    cboZoom_->setObjectName(QStringLiteral("cboZoom"));
    cmdZoomOut_ = ZoomButton("cmdZoomOut");
    cmdZoomIn_ = ZoomButton("cmdZoomIn");
    cmdZoomOut_->setText(QStringLiteral("\u2212"));
    cmdZoomIn_->setText(QStringLiteral("+"));
    cmdHelp_ = Button("cmdHelp");
    cmdClose_ = Button("cmdClose");

    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        // Only a first size: LayOutControls enlarges it when the controls need more room. Without
        // a screen the default size stays.
        const int height = static_cast<int>(screen->availableGeometry().height() * kScreenShare);
        resize(static_cast<int>(height * kWidthPerHeight), height);
    }
}

// The buttons in one row above the page when the screen is wide enough for
// it (their texts decide), else the page and zoom controls in a second row,
// so that no button lies beyond the screen's edge.
void frmPreview::LayOutControls() {
    auto* fileButtons = new QHBoxLayout;
    fileButtons->addWidget(cmdPrint_);
    fileButtons->addWidget(cmdSavePdf_);
    auto* pageButtons = new QHBoxLayout;
    pageButtons->addWidget(cmdPreviousPage_);
    pageButtons->addWidget(txtPage_);
    pageButtons->addWidget(cmdNextPage_);
    pageButtons->addSpacing(kGroupGap);
    pageButtons->addWidget(cmdZoomOut_);
    pageButtons->addWidget(cboZoom_);
    pageButtons->addWidget(cmdZoomIn_);
    auto* windowButtons = new QHBoxLayout;
    windowButtons->addWidget(cmdHelp_);
    windowButtons->addWidget(cmdClose_);

    auto* top = new QHBoxLayout;
    top->addLayout(fileButtons);
    // Kept as a pointer, unlike the spacing made with addSpacing, because it has to be taken out
    // again when the row is split.
    auto* gap = new QSpacerItem(kGroupGap, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    top->addItem(gap);
    top->addLayout(pageButtons);
    // Takes up the spare width, which pushes Help and Close to the right edge.
    top->addStretch();
    top->addLayout(windowButtons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(view_, 1);

    const QScreen* screen = QGuiApplication::primaryScreen();
    // The hint covers the whole row with its final texts. A hint of 1010 plus the allowance of 16
    // makes 1026, too wide for a screen of 1024, so the row is split.
    if (screen != nullptr &&
        minimumSizeHint().width() + kFrameAllowance > screen->availableGeometry().width()) {
        top->removeItem(gap);
        // removeItem only takes the item out of the layout and hands it to the caller, so it has
        // to be deleted here.
        delete gap;
        // The layout object lives on with its buttons and goes in again at index 1, between the
        // top row and the view. The stretch added to it keeps the buttons at the left.
        top->removeItem(pageButtons);
        pageButtons->addStretch();
        layout->insertLayout(1, pageButtons);
    }
    // The size it will have on the screen, known before it is placed there.
    resize(size().expandedTo(minimumSizeHint()));
}

// The page buttons, the page box and the page keys all call GoToPage. Its jump makes the navigator
// report the new page, and ShowPageNumber then brings the box and buttons up to date, so the
// controls never have to set one another.
void frmPreview::ConnectControls() {
    QPdfPageNavigator* navigator = view_->pageNavigator();
    connect(navigator, &QPdfPageNavigator::currentPageChanged, this, &frmPreview::ShowPageNumber);
    connect(cmdPreviousPage_, &QPushButton::clicked, this, [this] { GoToPage(CurrentPage() - 1); });
    connect(cmdNextPage_, &QPushButton::clicked, this, [this] { GoToPage(CurrentPage() + 1); });
    // The box counts from 1, the document from 0.
    connect(txtPage_, &QSpinBox::valueChanged, this, [this](int number) { GoToPage(number - 1); });
    // activated comes only from the user's choice, not from setCurrentIndex. ApplyTexts and
    // StepZoom can therefore select an item without setting off ChooseZoom.
    connect(cboZoom_, &QComboBox::activated, this, &frmPreview::ChooseZoom);
    connect(cmdZoomOut_, &QToolButton::clicked, this, [this] { StepZoom(-1); });
    connect(cmdZoomIn_, &QToolButton::clicked, this, [this] { StepZoom(1); });
    connect(cmdPrint_, &QPushButton::clicked, this, &frmPreview::cmdPrint_Click);
    connect(cmdSavePdf_, &QPushButton::clicked, this, &frmPreview::cmdSavePdf_Click);
    connect(cmdClose_, &QPushButton::clicked, this, &frmPreview::reject);
    connect(cmdHelp_, &QPushButton::clicked, this, [this] { setup_.showHelp(); });

    const auto shortcut = [this](const QKeySequence& keys, const std::function<void()>& act) {
        auto* key = new QShortcut(keys, this);
        // The key works whichever control of the window has the focus, so Page Down turns the page
        // even from the zoom list.
        key->setContext(Qt::WindowShortcut);
        connect(key, &QShortcut::activated, this, act);
    };
    shortcut(QKeySequence(Qt::Key_PageUp), [this] { GoToPage(CurrentPage() - 1); });
    shortcut(QKeySequence(Qt::Key_PageDown), [this] { GoToPage(CurrentPage() + 1); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { GoToPage(0); });
    // Asks for page -1 when there are no pages; GoToPage returns before using it.
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_End), [this] { GoToPage(PageCount() - 1); });
    shortcut(QKeySequence::ZoomIn, [this] { StepZoom(1); });
    shortcut(QKeySequence::ZoomOut, [this] { StepZoom(-1); });
    shortcut(QKeySequence(Qt::Key_F1), [this] { setup_.showHelp(); });
}

void frmPreview::ApplyTexts() {
    const MessageTable& m = setup_.messages;
    cmdPrint_->setText(m.msg(kMsgPrintPages));
    cmdSavePdf_->setText(m.msg(kMsgSaveAsPdf));
    cmdPreviousPage_->setText(m.msg(kMsgPreviousPage));
    cmdNextPage_->setText(m.msg(kMsgNextPage));
    cmdHelp_->setText(m.msg(kMsgHelp));
    cmdClose_->setText(m.msg(kMsgClose));
    NameForReaders(view_, m.msg(kMsgPageView));
    NameForReaders(view_->viewport(), m.msg(kMsgPageView));
    NameForReaders(txtPage_, m.msg(kMsgPageBox));
    NameForReaders(cboZoom_, m.msg(kMsgZoomList));
    NameForReaders(cmdZoomOut_, m.msg(kMsgZoomOut));
    NameForReaders(cmdZoomIn_, m.msg(kMsgZoomIn));
    // The order of adding fixes the item numbers: the two fits must come first, as kFitWidthItem
    // and kFitPageItem, and the factors from kFirstStepItem on.
    cboZoom_->addItem(m.msg(kMsgFitWidth));
    cboZoom_->addItem(m.msg(kMsgFitPage));
    for (const double factor : kZoomSteps)
        cboZoom_->addItem(QStringLiteral("%1 %").arg(factor * 100));
    // The combo box selects its first item by itself when that is added, which would show the
    // width fit while the view fits the page.
    cboZoom_->setCurrentIndex(kFitPageItem);
}

int frmPreview::PageCount() const {
    return document_->pageCount();
}

int frmPreview::CurrentPage() const {
    return view_->pageNavigator()->currentPage();
}

void frmPreview::GoToPage(int page) {
    // Without pages the upper limit below would be -1, and std::clamp requires a range that is not
    // reversed.
    if (PageCount() == 0)
        return;
    // Callers may step past either end. On the last of five pages, index 4, the next page would be
    // 5; it is clamped to 4, the page already shown, and no jump follows.
    page = std::clamp(page, 0, PageCount() - 1);
    if (page != CurrentPage())
        view_->pageNavigator()->jump(page, QPointF(), view_->pageNavigator()->currentZoom());
}

void frmPreview::ShowPageNumber(int page) {
    // Without this, setValue would emit valueChanged and so call GoToPage from within the
    // navigator's own report.
    const QSignalBlocker quiet(txtPage_);
    txtPage_->setValue(page + 1);
    cmdPreviousPage_->setEnabled(page > 0);
    // With no pages, page 0 turns off both buttons, since neither 0 > 0 nor 1 < 0 holds.
    cmdNextPage_->setEnabled(page + 1 < PageCount());
}

// index must be an item of the zoom list, as it is not checked here. Item 2 gives kZoomSteps[0],
// 0.25, and item 10 the last factor, 4.0.
void frmPreview::ChooseZoom(int index) {
    if (index == kFitWidthItem) {
        view_->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    } else if (index == kFitPageItem) {
        view_->setZoomMode(QPdfView::ZoomMode::FitInView);
    } else {
        view_->setZoomMode(QPdfView::ZoomMode::Custom);
        view_->setZoomFactor(kZoomSteps[static_cast<std::size_t>(index - kFirstStepItem)]);
    }
}

double frmPreview::ShownFactor() const {
    // In Custom mode the view's own factor is the one shown; for a fit it is worked out below from
    // the sizes. Without pages there is no page size to divide by, so that case ends here too.
    if (view_->zoomMode() == QPdfView::ZoomMode::Custom || PageCount() == 0)
        return view_->zoomFactor();
    // The page's size at 100 %, and the room the view gives it.
    const QSizeF page = document_->pagePointSize(CurrentPage()) * logicalDpiX() / 72.0;
    const QMargins margins = view_->documentMargins();
    const QSize room = view_->viewport()->size() -
                       QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
    const double widthFactor = room.width() / page.width();
    if (view_->zoomMode() == QPdfView::ZoomMode::FitToWidth)
        return widthFactor;
    // The smaller of the two factors is the one at which both sides fit.
    return std::min(widthFactor, room.height() / page.height());
}

void frmPreview::StepZoom(int steps) {
    // From a fit the steps start at the factor the fit shows.
    const double now = ShownFactor();
    int item = cboZoom_->currentIndex();
    if (item < kFirstStepItem) {
        // upper_bound gives the first factor above the one shown. At a fit of 0.6 that is 0.75,
        // index 2, item 4. Zooming in starts one item lower, at 3, so that the step lands on 4,
        // which is 0.75. Zooming out starts at 4 and lands on 3, which is 0.5.
        const auto above = std::upper_bound(kZoomSteps.begin(), kZoomSteps.end(), now);
        item = kFirstStepItem + static_cast<int>(above - kZoomSteps.begin()) - (steps > 0 ? 1 : 0);
    }
    // The lower limit is the first factor, not item 0, so steps never lead back into a fit. The
    // upper limit is the last item, 4.0.
    item = std::clamp(item + steps, kFirstStepItem, cboZoom_->count() - 1);
    cboZoom_->setCurrentIndex(item);
    ChooseZoom(item);
}

void frmPreview::cmdPrint_Click() {
    // The title stored in the PDF names the job in the printer's queue; a document without one
    // gets kJobFallbackName.
    const QString title = document_->metaData(QPdfDocument::MetaDataField::Title).toString();
    QString error;
    QString printer;
    bool paused = false;
    setCursor(Qt::WaitCursor);
    // Sends the PDF already made, so the paper shows the pages seen here, while the printer and
    // job values are read from the settings at this moment. The call blocks until the job is taken
    // or refused, hence the wait cursor around it.
    lastJobId_ =
        PrintPreviewPages(setup_.settings, setup_.messages, pages_.PdfPath(),
                          title.isEmpty() ? kJobFallbackName : title, &error, &printer, &paused);
    unsetCursor();
    if (lastJobId_ == 0) {
        setup_.dialogs.ShowMessage(this, MessageKind::Warning, error);
        return;
    }
    // Both values go into one arg call, which fills the two places in a single pass. Chained calls
    // would also replace a %2 that happened to be part of the printer's name.
    QString text = setup_.messages.msg(kMsgJobTaken).arg(printer, QString::number(lastJobId_));
    if (paused)
        text += QStringLiteral("\n") + setup_.messages.msg(kMsgPrinterPaused).arg(printer);
    setup_.dialogs.ShowMessage(this, MessageKind::Information, text);
}

void frmPreview::cmdSavePdf_Click() {
    const MessageTable& m = setup_.messages;
    const QStringList types = {m.msg(kMsgPdfType) + QStringLiteral(" (*.pdf)")};
    FileDialogRequest request{setup_.saveFolder, QString(), types, 0};
    request.title = m.msg(kMsgSaveListingAs);
    // No answer, or an empty path, means there is nothing to save, and the method ends without a
    // message.
    const std::optional<FileDialogAnswer> answer = setup_.dialogs.SaveFile(this, request);
    if (!answer || answer->path.isEmpty())
        return;
    // A copy, since the name may be extended: "list" becomes "list.pdf", while "list.txt" stays as
    // chosen. Only the file name is searched for a dot, so one in a folder's name does not count.
    QString path = answer->path;
    // A bare name gets the extension, as every other output file does.
    if (!QFileInfo(path).fileName().contains(u'.'))
        path += QStringLiteral(".pdf");
    // Copies the preview's own file instead of drawing the listing again, so the saved pages are
    // those on view. An empty reason means success, which needs no message.
    const QString reason = CopyFile(pages_.PdfPath(), path);
    if (!reason.isEmpty()) {
        setup_.dialogs.ShowMessage(this, MessageKind::Warning,
                                   m.msg(kMsgCannotWrite) + QStringLiteral(" \"") +
                                       ListingText(path) + QStringLiteral("\": ") + reason);
    }
}

}  // namespace zorvel
