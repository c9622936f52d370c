// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window_places.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QWidget>
#include <algorithm>

#include "settings/settings_store.h"

namespace zorvel {

namespace {

const QString kPlacesSection = QStringLiteral("Windows");

// A frame shown again must lie at least this much on one screen (a screen
// since taken away would otherwise hold the window out of sight).
constexpr int kVisiblePart = 2;  // half of it

bool MostlyOnAScreen(const QRect& frame) {
    const qint64 area = static_cast<qint64>(frame.width()) * frame.height();
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect shared = screen->availableGeometry().intersected(frame);
        if (static_cast<qint64>(shared.width()) * shared.height() * kVisiblePart >= area)
            return true;
    }
    return false;
}

class PlaceKeeper final : public QObject {
  public:
    PlaceKeeper(QWidget& window, SettingsStore& store)
        : QObject(&window), window_(window), store_(store) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Show && !restored_) {
            restored_ = true;
            Restore();
        } else if (watched == &window_ && event->type() == QEvent::Close) {
            StorePlace(window_, store_);
        }
        return false;
    }

  private:
    QString Key() const { return window_.objectName(); }

    void Restore() {
        const std::optional<QRect> frame =
            PlaceFromText(store_.ReadUserSetting(kAppName, kPlacesSection, Key(), QString()));
        if (!frame || !MostlyOnAScreen(*frame))
            return;
        const QScreen* screen = QGuiApplication::screenAt(frame->center());
        // No larger than the screen it is mostly on (a size kept at another
        // scale or on a larger screen), and never below what its controls
        // need in the language of today, which the window's layout keeps.
        if (window_.minimumSize() != window_.maximumSize()) {
            window_.resize(screen != nullptr ? frame->size().boundedTo(screen->availableSize())
                                             : frame->size());
        }
        // Wholly on that screen.
        QRect place(frame->topLeft(), window_.size());
        if (screen != nullptr) {
            const QRect free = screen->availableGeometry();
            place.moveLeft(std::clamp(place.left(), free.left(),
                                      std::max(free.left(), free.right() + 1 - place.width())));
            place.moveTop(std::clamp(place.top(), free.top(),
                                     std::max(free.top(), free.bottom() + 1 - place.height())));
        }
        window_.move(place.topLeft());
    }

    QWidget& window_;
    SettingsStore& store_;
    bool restored_ = false;
};

}  // namespace

QString PlaceText(const QRect& frame) {
    return QStringLiteral("%1,%2,%3,%4")
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height());
}

std::optional<QRect> PlaceFromText(const QString& text) {
    const QStringList parts = text.split(u',');
    if (parts.size() != 4)
        return std::nullopt;
    int values[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (values[2] <= 0 || values[3] <= 0)
        return std::nullopt;
    return QRect(values[0], values[1], values[2], values[3]);
}

void StorePlace(const QWidget& window, SettingsStore& store) {
    const QRect frame(window.pos(), window.size());
    store.WriteUserSetting(kAppName, kPlacesSection, window.objectName(), PlaceText(frame));
    // A place that cannot be stored is not worth a message.
    QString ignored;
    store.Commit(&ignored);
}

void RememberPlace(QWidget& window, SettingsStore& store) {
    window.installEventFilter(new PlaceKeeper(window, store));
}

}  // namespace zorvel
