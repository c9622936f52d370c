// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where each window of the program was and how large: kept in the user's
// settings when the window is closed, and given back when it is next shown.

#include <QRect>
#include <QString>
#include <optional>

class QWidget;

namespace zorvel {

class SettingsStore;

// "x,y,width,height" as the settings keep a window's frame.
QString PlaceText(const QRect& frame);
// The frame that text describes; nothing for a text of another form or a
// frame without area.
std::optional<QRect> PlaceFromText(const QString& text);

// Restores window's place (and, when resizable, size) before it is first
// shown, from the settings key named after its objectName, when it lies
// mostly on a screen of today; stores it when the window is closed.
void RememberPlace(QWidget& window, SettingsStore& store);
// Stores window's place now (for a dialog that ends without a close).
void StorePlace(const QWidget& window, SettingsStore& store);

}  // namespace zorvel
