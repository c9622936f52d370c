#include "ui/dialog_frame.h"

#include <QEvent>
#include <QKeySequence>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QTimer>
#include <limits>

namespace zorvel {

namespace {

constexpr int kSelectedLength = 255;

// Selects after the focus event, since a mouse click that brought the focus
// would otherwise clear the selection again.
class SelectOnFocus final : public QObject {
  public:
    explicit SelectOnFocus(QLineEdit* box) : QObject(box), box_(box) {}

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
    setModal(true);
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

void FixedDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (owner && owner->isVisible()) {
        const QRect frame = frameGeometry();
        move(owner->frameGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2) +
             (pos() - frame.topLeft()));
    }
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
