// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text widths in a window's font, for shortening paths to fit a label.

#include <QFont>
#include <QFontMetricsF>

#include "scan/shorten_path.h"

namespace zorvel {

class FontMeasure final : public TextMeasure {
  public:
    explicit FontMeasure(const QFont& font) : metrics_(font) {}
    double TextWidth(const QString& text) const override {
        return metrics_.horizontalAdvance(text);
    }

  private:
    QFontMetricsF metrics_;
};

}  // namespace zorvel
