// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The characters behind the glyphs of a PDF's fallback fonts. Qt's PDF
// engine builds each font's ToUnicode table from the font's own character
// map over the first plane only and keeps the lowest character of a glyph,
// so the text layer reads 文 as the Kangxi radical ⽂ (U+2F42) and loses
// every emoji. The device records what it drew through fallback fonts, glyph
// by glyph in the order the engine numbers them, and rewrites those fonts'
// tables once the PDF is written.

#include <QByteArray>
#include <QFont>
#include <QRawFont>
#include <QString>
#include <map>
#include <unordered_map>
#include <vector>

namespace zorvel {

class PdfTextMap {
  public:
    // Notes the glyphs that drawing text in font puts into fallback fonts.
    void Record(const QString& text, const QFont& font);
    bool Empty() const { return fonts_.empty(); }
    void Clear() { fonts_.clear(); }
    // pdf with the ToUnicode tables of the recorded fonts replaced; pdf
    // itself where it is not laid out as Qt writes it. A font whose table
    // disagrees with the record keeps its own.
    QByteArray Apply(const QByteArray& pdf) const;

  private:
    // One font's glyphs in the order first drawn, with their characters.
    struct FontGlyphs {
        QRawFont raw;
        std::vector<quint32> glyphs;
        std::vector<QString> texts;
        std::unordered_map<quint32, size_t> seen;
    };

    bool Agrees(const FontGlyphs& font, const QByteArray& table, int widthCount) const;

    // Keyed by the font's PostScript name, the PDF's /BaseFont.
    std::map<QByteArray, FontGlyphs> fonts_;
};

}  // namespace zorvel
