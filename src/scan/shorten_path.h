// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Long paths cut with "..." to fit a measured width.

#include <QString>

namespace zorvel {

// The width of a text on some surface (a window's font, a printer's font, or
// one unit per character), in that surface's own units.
class TextMeasure {
  public:
    virtual ~TextMeasure() = default;
    virtual double TextWidth(const QString& text) const = 0;
};

// One unit per character (code point): terminals and tests.
class CharacterMeasure final : public TextMeasure {
  public:
    double TextWidth(const QString& text) const override;
};

// path when it is narrower than width; else the parent part cut from its end,
// "...", "/" and the last component, as long as that is narrower than width;
// else "..." with the last component, which is never cut.
QString ShortenPath(const QString& path, double width, const TextMeasure& measure);

}  // namespace zorvel
