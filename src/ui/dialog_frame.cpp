// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialog_frame.h"

#include <QButtonGroup>
#include <QEvent>
#include <QKeySequence>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QTimer>
#include <limits>

namespace zorvel {

namespace {

constexpr int kSelectedLength = 255;

// More option buttons than any group of the program holds.
constexpr int kMostOptionsInGroup = 64;

// Whether a and b are option buttons that exclude each other.
bool SameOptionGroup(const QWidget* a, const QWidget* b) {
    // A null pointer or another kind of widget fails the cast and belongs to no group. Once either
    // button has a QButtonGroup, that group alone decides; if first has none, the comparison is
    // already false and its group is not dereferenced.
    const auto* first = qobject_cast<const QRadioButton*>(a);
    const auto* second = qobject_cast<const QRadioButton*>(b);
    if (first == nullptr || second == nullptr)
        return false;
    if (first->group() != nullptr || second->group() != nullptr)
        return first->group() == second->group() && first->group()->exclusive();
    return first->autoExclusive() && second->autoExclusive() &&
           first->parentWidget() == second->parentWidget();
}

// Returns the checked member of option's group, possibly option itself, or null. An option without
// a QButtonGroup must have a parent, whose direct children are searched.
QRadioButton* CheckedInGroup(QRadioButton* option) {
    if (option->group() != nullptr)
        return qobject_cast<QRadioButton*>(option->group()->checkedButton());
    for (QRadioButton* sibling :
         option->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
        if (sibling->isChecked() && SameOptionGroup(option, sibling))
            return sibling;
    }
    return nullptr;
}

// Selects after the focus event, since a mouse click that brought the focus
// would otherwise clear the selection again.
class SelectOnFocus final : public QObject {
  public:
    explicit SelectOnFocus(QLineEdit* box) : QObject(box), box_(box) {}

    // Returning false lets the box handle the focus event as usual. With the box as its context,
    // the timer's call is dropped if the box is gone by then.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == box_ && event->type() == QEvent::FocusIn)
            QTimer::singleShot(0, box_, [box = box_] { box->setSelection(0, kSelectedLength); });
        return false;
    }

  private:
    QLineEdit* box_;
};

}  // namespace

FixedDialog::FixedDialog(QWidget* owner, const char* name, const QString& caption,
                         std::function<void()> showHelp)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      showHelp_(std::move(showHelp)) {
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(caption);
    // Modal to its owner's windows only: the help, a window of its own,
    // keeps taking clicks and keys beside it, however it was opened.
    setWindowModality(owner != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    // F1 from whichever control has the focus.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, &FixedDialog::ShowHelp);
}

void FixedDialog::SetFixedLayout(QLayout* layout) {
    setLayout(layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void FixedDialog::ShowHelp() const {
    if (showHelp_)
        showHelp_();
}

// The control the focus starts on: the one already chosen, else the first
// that Tab reaches.
QWidget* FixedDialog::FirstFocus() {
    if (QWidget* chosen = focusWidget())
        return chosen;
    for (QWidget* at = nextInFocusChain(); at != nullptr && at != this;
         at = at->nextInFocusChain()) {
        if ((at->focusPolicy() & Qt::TabFocus) != 0 && at->isEnabled() && at->isVisibleTo(this))
            return at;
    }
    return nullptr;
}

void FixedDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // A dialog that would open on an option that is not chosen opens on the
    // chosen one of its group, so that Space does not change the setting.
    auto* option = qobject_cast<QRadioButton*>(FirstFocus());
    if (option != nullptr && !option->isChecked()) {
        QRadioButton* checked = CheckedInGroup(option);
        if (checked != nullptr && checked->isEnabled())
            checked->setFocus(Qt::TabFocusReason);
    }
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (owner && owner->isVisible()) {
        const QRect frame = frameGeometry();
        move(owner->frameGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2) +
             (pos() - frame.topLeft()));
    }
}

bool FixedDialog::focusNextPrevChild(bool next) {
    QWidget* from = focusWidget();
    if (!QDialog::focusNextPrevChild(next))
        return false;
    // Steps on while the focus is still in the group it started from; the bound ends the loop when
    // the dialog has nothing else to focus.
    for (int step = 0; step < kMostOptionsInGroup && SameOptionGroup(from, focusWidget()); ++step)
        QDialog::focusNextPrevChild(next);
    auto* option = qobject_cast<QRadioButton*>(focusWidget());
    if (option != nullptr && !option->isChecked() && !SameOptionGroup(from, option)) {
        QRadioButton* checked = CheckedInGroup(option);
        // A disabled or hidden option could not take the focus, which then stays where Tab put it.
        if (checked != nullptr && checked->isEnabled() && checked->isVisible())
            checked->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }
    return true;
}

void CentreOnScreen(QWidget& window, const QScreen* screen) {
    if (screen == nullptr)
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

void SelectTextOnFocus(QLineEdit* box) {
    box->installEventFilter(new SelectOnFocus(box));
}

QLineEdit* TextBox(const char* name) {
    auto* box = Named<QLineEdit>(name);
    SelectTextOnFocus(box);
    box->setMaxLength(std::numeric_limits<int>::max());
    return box;
}

}  // namespace zorvel
