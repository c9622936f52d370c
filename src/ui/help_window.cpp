// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/help_window.h"

#include <QApplication>
#include <QCollator>
#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "settings/message_ids.h"
#include "ui/accessible_names.h"
#include "ui/dialog_frame.h"
#include "ui/user_dialogs.h"
#include "ui/window_places.h"

namespace zorvel {

namespace {

// The deepest heading level that appears as a topic.
constexpr int kTopicLevels = 3;

struct Topic {
    QString title;
    QString anchor;
    int level = 0;
};

QString AnchorOf(const QTextBlock& block) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QStringList names = it.fragment().charFormat().anchorNames();
        if (!names.isEmpty())
            return names.constFirst();
    }
    return QString();
}

std::vector<Topic> TopicsOf(const QTextDocument& document) {
    std::vector<Topic> topics;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level < 1 || level > kTopicLevels)
            continue;
        const QString anchor = AnchorOf(block);
        const QString title = block.text().simplified();
        if (!anchor.isEmpty() && !title.isEmpty())
            topics.push_back(Topic{title, anchor, level});
    }
    return topics;
}

// A title as the index shows it: without the section number in front.
QString IndexTitle(const QString& title) {
    qsizetype start = 0;
    while (start < title.size() && (title[start].isDigit() || title[start] == u'.'))
        ++start;
    return start > 0 && start < title.size() && title[start] == u' ' ? title.mid(start + 1) : title;
}

}  // namespace

QSize HelpWindow::SizeOnScreen(const QSize& available) {
    // At most nine tenths of the screen, so that the frame fits on it too.
    const QSize wanted(900, 640);
    if (!available.isValid())
        return wanted;
    return wanted.boundedTo(available * 9 / 10);
}

HelpWindow::HelpWindow(const QString& helpFile, const MessageTable& messages)
    : browser_(new QTextBrowser),
      contents_(new QTreeWidget),
      index_(new QListWidget),
      indexFilter_(new QLineEdit) {
    UseReaderRoles();
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(DialogTitle(messages.msg(kMsgHelpTitle)));
    browser_->setObjectName(QStringLiteral("txtHelp"));
    contents_->setObjectName(QStringLiteral("tvwContents"));
    index_->setObjectName(QStringLiteral("lstIndex"));
    indexFilter_->setObjectName(QStringLiteral("txtIndex"));
    contents_->setHeaderHidden(true);

    auto* indexPage = new QWidget;
    auto* indexLayout = new QVBoxLayout(indexPage);
    indexLayout->addWidget(indexFilter_);
    indexLayout->addWidget(index_);
    auto* tabs = new QTabWidget;
    tabs->addTab(contents_, messages.msg(kMsgContents));
    tabs->addTab(indexPage, messages.msg(kMsgIndex));
    tabs->setAccessibleName(SpokenCaption(messages.msg(kMsgHelp)));
    NameForReaders(indexPage, messages.msg(kMsgIndex));
    NameForReaders(index_, messages.msg(kMsgIndex));
    NameForReaders(contents_, messages.msg(kMsgContents));
    NameForReaders(indexFilter_, messages.msg(kMsgSearchIndex));
    NameForReaders(browser_, messages.msg(kMsgHelpText));
    NameForReaders(browser_->viewport(), messages.msg(kMsgHelpText));

    auto* splitter = new QSplitter;
    splitter->addWidget(tabs);
    splitter->addWidget(browser_);
    splitter->setStretchFactor(1, 3);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(splitter);
    resize(SizeOnScreen(screen() != nullptr ? screen()->availableGeometry().size() : QSize()));
    // A third of the window for the topics, whose titles are long.
    splitter->setSizes({width() / 3, width() - width() / 3});

    LoadPage(helpFile, messages);
    CollectTopics();

    connect(contents_, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { ShowTopic(item->data(0, Qt::UserRole).toString()); });
    connect(contents_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { ShowTopic(item->data(0, Qt::UserRole).toString()); });
    connect(index_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { ShowTopic(item->data(Qt::UserRole).toString()); });
    connect(index_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ShowTopic(item->data(Qt::UserRole).toString()); });
    connect(indexFilter_, &QLineEdit::textChanged, this, &HelpWindow::FilterIndex);
    // Choosing the index is for looking a word up: the typing goes there.
    connect(tabs, &QTabWidget::currentChanged, this, [this, indexPage](int) {
        if (indexPage->isVisible())
            indexFilter_->setFocus(Qt::OtherFocusReason);
    });
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(QStringLiteral("Ctrl+W"))}) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, &QWidget::close);
    }
}

void HelpWindow::ShowTopic(const QString& name) {
    if (!name.isEmpty())
        browser_->scrollToAnchor(name);
}

void HelpWindow::LoadPage(const QString& helpFile, const MessageTable& messages) {
    const QFileInfo info(helpFile);
    if (info.isFile() && info.isReadable()) {
        browser_->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
        return;
    }
    // The help viewer reports a missing help page itself.
    browser_->setPlainText(messages.msg(kMsgHelpMissing) + u' ' + helpFile);
}

void HelpWindow::CollectTopics() {
    const std::vector<Topic> topics = TopicsOf(*browser_->document());
    QTreeWidgetItem* parents[kTopicLevels + 1] = {};
    for (const Topic& topic : topics) {
        QTreeWidgetItem* parent = nullptr;
        for (int level = topic.level - 1; level >= 1 && parent == nullptr; --level)
            parent = parents[level];
        auto* item =
            parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(contents_);
        item->setText(0, topic.title);
        // The whole title where the column cuts it short.
        item->setToolTip(0, topic.title);
        item->setData(0, Qt::UserRole, topic.anchor);
        parents[topic.level] = item;
        for (int deeper = topic.level + 1; deeper <= kTopicLevels; ++deeper)
            parents[deeper] = nullptr;
    }
    contents_->expandToDepth(0);

    std::vector<Topic> sorted;
    for (const Topic& topic : topics) {
        if (topic.level > 1)
            sorted.push_back(Topic{IndexTitle(topic.title), topic.anchor, topic.level});
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(sorted.begin(), sorted.end(), [&](const Topic& a, const Topic& b) {
        return collator.compare(a.title, b.title) < 0;
    });
    for (const Topic& topic : sorted) {
        auto* item = new QListWidgetItem(topic.title, index_);
        item->setToolTip(topic.title);
        item->setData(Qt::UserRole, topic.anchor);
    }
}

void HelpWindow::FilterIndex(const QString& text) {
    const QString wanted = text.trimmed();
    for (int row = 0; row < index_->count(); ++row) {
        QListWidgetItem* item = index_->item(row);
        item->setHidden(!wanted.isEmpty() && !item->text().contains(wanted, Qt::CaseInsensitive));
    }
}

HelpViewer::~HelpViewer() {
    delete window_;
}

void HelpViewer::ShowHelp(const QString& topic) {
    const bool first = window_ == nullptr;
    if (first) {
        window_ = new HelpWindow(helpFile_, messages_);
        // Its first showing goes where the last session left it, if anywhere.
        if (places_ != nullptr)
            RememberPlace(*window_, *places_);
    }
    QWidget* asking = QApplication::activeWindow();
    JoinModalDialog();
    if (!window_->isVisible())
        PlaceOnScreen(asking != nullptr ? asking->screen() : window_->screen(), first);
    window_->show();
    window_->raise();
    window_->activateWindow();
    window_->ShowTopic(topic);
}

// A window manager may put a window of a dialog partly off the screen, so
// the help is placed by the program: the first time in the middle of the
// screen of the window that asked for it, later where the user left it, moved
// back onto that screen when it no longer fits there.
void HelpViewer::PlaceOnScreen(const QScreen* screen, bool first) {
    if (screen == nullptr)
        return;
    if (first) {
        CentreOnScreen(*window_, screen);
        return;
    }
    const QRect free = screen->availableGeometry();
    QRect frame = window_->frameGeometry();
    if (free.contains(frame))
        return;
    frame.moveLeft(std::clamp(frame.left(), free.left(),
                              std::max(free.left(), free.right() + 1 - frame.width())));
    frame.moveTop(std::clamp(frame.top(), free.top(),
                             std::max(free.top(), free.bottom() + 1 - frame.height())));
    window_->move(frame.topLeft());
}

// A modal dialog blocks every window but its own. While one is open, the
// help becomes a window of that dialog: it takes clicks and keys and stays
// in front of it. When the dialog closes, the help is handed on to the
// modal dialog below, or stands alone again, still open.
void HelpViewer::JoinModalDialog() {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || dialog == window_->parentWidget())
        return;
    window_->setParent(dialog, Qt::Window);
    QObject::connect(dialog, &QDialog::finished, window_, [this, dialog] { LeaveDialog(dialog); });
}

void HelpViewer::LeaveDialog(const QWidget* closing) {
    if (window_ == nullptr || window_->parentWidget() != closing)
        return;
    const bool shown = window_->isVisible();
    window_->setParent(nullptr, Qt::Window);
    if (QApplication::activeModalWidget() != closing)
        JoinModalDialog();
    if (shown)
        window_->show();
}

void HelpViewer::Close() {
    if (window_ != nullptr)
        window_->close();
}

}  // namespace zorvel
