// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/pdf_text_map.h"

#include <QGlyphRun>
#include <QRegularExpression>
#include <QTextLayout>
#include <QtEndian>
#include <algorithm>

namespace zorvel {

namespace {

// The font's PostScript name (name table, name 6), as the PDF names it.
QByteArray PostScriptName(const QRawFont& raw) {
    const QByteArray table = raw.fontTable("name");
    // Reads a big-endian 16-bit value and gives 0 past the end, so a missing or short table has a
    // count of 0 and yields an empty name.
    const auto word = [&](qsizetype at) {
        return at + 2 <= table.size()
                   ? qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(table.data()) + at)
                   : 0;
    };
    const int count = word(2);
    const int strings = word(4);
    for (int i = 0; i < count; ++i) {
        // Records of 12 bytes follow a 6-byte header. Within a record the platform is at 0, the
        // name id at 6, the length at 8 and the offset into the string area at 10.
        const qsizetype record = 6 + 12 * i;
        if (word(record + 6) != 6)
            continue;
        const int platform = word(record);
        const QByteArray name = table.mid(strings + word(record + 10), word(record + 8));
        // Macintosh names hold one byte per character and can be returned as they are.
        if (platform == 1)
            return name;
        // Unicode and Windows names are UTF-16BE. PostScript names are ASCII, so the low byte of
        // each pair suffices: 00 41 00 72 becomes "Ar".
        if (platform == 3 || platform == 0) {
            QByteArray latin;
            for (qsizetype at = 1; at < name.size(); at += 2)
                latin.append(name.at(at));
            return latin;
        }
    }
    return {};
}

bool AllLatin1(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xff; });
}

// The characters of a ToUnicode value: UTF-16BE in hexadecimal.
QString FromHex(const QByteArray& hex) {
    QString text;
    // Four digits make one UTF-16 unit, so a character beyond U+FFFF takes eight; an incomplete
    // group at the end is dropped.
    for (qsizetype at = 0; at + 4 <= hex.size(); at += 4)
        text.append(QChar(static_cast<char16_t>(hex.mid(at, 4).toUInt(nullptr, 16))));
    return text;
}

// The reverse of FromHex, always four digits per UTF-16 unit: "A" gives 0041 and U+1F600 gives
// D83DDE00.
QByteArray ToHex(const QString& text) {
    QByteArray hex;
    for (QChar c : text)
        hex.append(QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper());
    return hex;
}

// One past the highest character id that a descendant font's /W array
// gives a width; -1 without one.
int WidthCount(const QByteArray& descendant) {
    const qsizetype start = descendant.indexOf("/W [");
    if (start < 0)
        return -1;
    static const QRegularExpression item(
        QStringLiteral(R"((\d+)\s*\[([^\]]*)\]|(\d+)\s+(\d+)\s+\d+)"));
    const qsizetype end = descendant.indexOf("\n]", start);
    const QString array = QString::fromLatin1(descendant.mid(start + 4, end - start - 4));
    int count = 0;
    for (const QRegularExpressionMatch& match : item.globalMatch(array)) {
        // A list starts at its first id: "1 [500 600]" covers ids 1 and 2 and gives 3. A range
        // names its last id: "5 9 500" gives 10.
        if (match.capturedLength(1) > 0)
            count =
                std::max<int>(count, match.captured(1).toInt() +
                                         match.captured(2).split(u' ', Qt::SkipEmptyParts).size());
        else
            count = std::max(count, match.captured(4).toInt() + 1);
    }
    return count;
}

// The character ids and values of a ToUnicode table as Qt writes it.
std::vector<std::pair<int, QString>> TableEntries(const QByteArray& table) {
    // Three shapes are recognised: an id range with a list of values, an id range with its first
    // value, and a single id with its value on a line of its own. The code space line "<0000>
    // <FFFF>" also fits the last shape and comes out as id 0, which Agrees skips.
    static const QRegularExpression entry(
        QStringLiteral(
            R"(<([0-9A-Fa-f]{4})>\s*<([0-9A-Fa-f]{4})>\s*(?:\[([^\]]*)\]|<([0-9A-Fa-f]+)>)|^<([0-9A-Fa-f]{4})>\s*<([0-9A-Fa-f]+)>\s*$)"),
        QRegularExpression::MultilineOption);
    static const QRegularExpression value(QStringLiteral("<([0-9A-Fa-f]+)>"));
    std::vector<std::pair<int, QString>> entries;
    for (const QRegularExpressionMatch& match : entry.globalMatch(QString::fromLatin1(table))) {
        if (match.capturedLength(5) > 0) {
            entries.emplace_back(match.captured(5).toInt(nullptr, 16),
                                 FromHex(match.captured(6).toLatin1()));
            continue;
        }
        int id = match.captured(1).toInt(nullptr, 16);
        if (match.capturedLength(3) > 0) {
            for (const QRegularExpressionMatch& v : value.globalMatch(match.captured(3)))
                entries.emplace_back(id++, FromHex(v.captured(1).toLatin1()));
        } else {
            const int last = match.captured(2).toInt(nullptr, 16);
            const QString first = FromHex(match.captured(4).toLatin1());
            // Only the last UTF-16 unit counts up: <0005> <0007> <0041> gives 5 "A", 6 "B" and 7
            // "C". The test for an empty first value protects the back() calls.
            for (int step = 0; id <= last && !first.isEmpty(); ++id, ++step) {
                QString next = first;
                next.back() = QChar(static_cast<char16_t>(first.back().unicode() + step));
                entries.emplace_back(id, next);
            }
        }
    }
    return entries;
}

// The text at index i belongs to character id i + 1, since id 0 is the missing glyph. Glyphs
// without a known text get no entry, but still occupy their id.
QByteArray ToUnicodeTable(const std::vector<QString>& texts) {
    QByteArray table =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<std::pair<int, QString>> entries;
    for (size_t i = 0; i < texts.size(); ++i)
        if (!texts[i].isEmpty())
            entries.emplace_back(static_cast<int>(i + 1), texts[i]);
    // A section holds at most 100 entries.
    for (size_t first = 0; first < entries.size(); first += 100) {
        const size_t last = std::min(entries.size(), first + 100);
        table += QByteArray::number(static_cast<int>(last - first)) + " beginbfchar\n";
        for (size_t i = first; i < last; ++i)
            table += '<' +
                     QByteArray::number(entries[i].first, 16).rightJustified(4, '0').toUpper() +
                     "> <" + ToHex(entries[i].second) + ">\n";
        table += "endbfchar\n";
    }
    table += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return table;
}

struct PdfObject {
    int id = 0;
    qsizetype offset = 0;
    QByteArray text;  // "id 0 obj ... endobj" and what follows up to the next
};

// The objects of a PDF with a classic cross-reference table, in file order,
// and the table's entry lines; false where the file is laid out otherwise.
bool ReadObjects(const QByteArray& pdf, std::vector<PdfObject>* objects, qsizetype* xref,
                 qsizetype* trailer, int* size) {
    // The last startxref counts; the number after it is the offset of the cross-reference table.
    const qsizetype start = pdf.lastIndexOf("startxref");
    if (start < 0)
        return false;
    bool ok = false;
    *xref = pdf.mid(start + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok || !pdf.mid(*xref).startsWith("xref\n"))
        return false;
    const qsizetype header = *xref + 5;
    const qsizetype lineEnd = pdf.indexOf('\n', header);
    // Accepts a single section that starts at object 0, such as "0 12"; its second number becomes
    // size, one more than the highest id.
    const QList<QByteArray> range = pdf.mid(header, lineEnd - header).trimmed().split(' ');
    if (range.size() != 2 || range[0] != "0")
        return false;
    *size = range[1].toInt(&ok);
    if (!ok || *size <= 0)
        return false;
    *trailer = lineEnd + 1 + 20LL * *size;
    if (!pdf.mid(*trailer).startsWith("trailer"))
        return false;
    // Entry 0 heads the free list and is passed over. Each entry is exactly 20 bytes: ten offset
    // digits, a space, five generation digits, a space and then the type at position 17. A free
    // entry among the others makes the whole file unsuitable.
    for (int id = 1; id < *size; ++id) {
        const QByteArray line = pdf.mid(lineEnd + 1 + 20LL * id, 20);
        if (line.size() != 20 || line.at(17) != 'n')
            return false;
        objects->push_back({id, line.left(10).toLongLong(), {}});
    }
    // In offset order each object ends where the next begins, and the last one at the table. The
    // slices therefore cover every byte from the first object to the table.
    std::sort(objects->begin(), objects->end(),
              [](const PdfObject& a, const PdfObject& b) { return a.offset < b.offset; });
    for (size_t i = 0; i < objects->size(); ++i) {
        PdfObject& object = (*objects)[i];
        const qsizetype end = i + 1 < objects->size() ? (*objects)[i + 1].offset : *xref;
        if (object.offset <= 0 || end < object.offset)
            return false;
        object.text = pdf.mid(object.offset, end - object.offset);
        // Confirms that the offset really leads to the object with this id, so that Apply never
        // replaces the wrong bytes.
        if (!object.text.startsWith(QByteArray::number(object.id) + " 0 obj"))
            return false;
    }
    return true;
}

// Finds the object number after key, with or without an array bracket: "/DescendantFonts [7 0 R]"
// gives 7. Without a match the result is 0, an id that ReadObjects never produces.
int Reference(const QByteArray& text, const char* key) {
    const QRegularExpression pattern(QString::fromLatin1(key) +
                                     QStringLiteral(R"(\s*\[?\s*(\d+) 0 R)"));
    return pattern.match(QString::fromLatin1(text)).captured(1).toInt();
}

}  // namespace

// Remembers, for each font substituted for the chosen one, its glyphs in the order they first
// appear and the character behind each. Agrees later checks that the PDF numbered them in this
// same order, so calls have to follow the drawing order.
void PdfTextMap::Record(const QString& text, const QFont& font) {
    if (AllLatin1(text))
        return;
    // Laying the text out again splits it into runs by the font actually used, which reveals the
    // substitutes.
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QRawFont primary = QRawFont::fromFont(font);
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        if (raw == primary)
            continue;
        const QByteArray name = PostScriptName(raw);
        // Apply looks fonts up by this name, so a font without one could not be found again.
        if (name.isEmpty())
            continue;
        FontGlyphs& glyphs = fonts_[name];
        if (!glyphs.raw.isValid())
            glyphs.raw = raw;
        // Each glyph's character: the first in text that the font draws
        // with it.
        std::unordered_map<quint32, QString> characters;
        for (qsizetype at = 0; at < text.size();) {
            // A surrogate pair is taken as one character; a high surrogate at the very end counts
            // alone.
            const qsizetype length = text.at(at).isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
            const QString character = text.mid(at, length);
            const QList<quint32> indexes = raw.glyphIndexesForString(character);
            // Glyph 0 is the font's sign for a missing character, and several glyphs cannot be
            // traced to one of them, so neither case is kept.
            if (indexes.size() == 1 && indexes.front() != 0)
                characters.try_emplace(indexes.front(), character);
            at += length;
        }
        for (quint32 glyph : run.glyphIndexes()) {
            // The stored value is the glyph's position in the list. A glyph seen before keeps that
            // position and its first text.
            if (!glyphs.seen.try_emplace(glyph, glyphs.glyphs.size()).second)
                continue;
            glyphs.glyphs.push_back(glyph);
            const auto found = characters.find(glyph);
            // Pushed for every new glyph, even with an empty text, so that texts and glyphs stay
            // the same length and share their indexes.
            glyphs.texts.push_back(found != characters.end() ? found->second : QString());
        }
    }
}

// Tests whether the PDF's character ids follow the recorded order, using the width count and the
// existing table. One contradiction rejects the font, and so does having nothing to compare:
// replacing the table on a guess could give wrong characters.
bool PdfTextMap::Agrees(const FontGlyphs& font, const QByteArray& table, int widthCount) const {
    bool checked = false;
    if (widthCount >= 0) {
        // Ids run from 0 for the missing glyph up to the number of glyphs, so three recorded
        // glyphs must give a count of 4.
        if (widthCount != static_cast<int>(font.glyphs.size()) + 1)
            return false;
        checked = true;
    }
    for (const auto& [id, value] : TableEntries(table)) {
        if (id == 0 || value.isEmpty() || value == QString(QChar(0)))
            continue;
        // Has to come before the lookup below, which would otherwise read past the recorded
        // glyphs.
        if (id > static_cast<int>(font.glyphs.size()))
            return false;
        // The font must draw the table's character with the very glyph recorded for that id.
        if (font.raw.glyphIndexesForString(value).value(0) != font.glyphs[id - 1])
            return false;
        checked = true;
    }
    return checked;
}

// Replaces the ToUnicode tables of the recorded fonts and rebuilds the offsets around them.
// Whenever the layout is unfamiliar or no font passes the checks, the PDF is returned unchanged.
QByteArray PdfTextMap::Apply(const QByteArray& pdf) const {
    if (fonts_.empty())
        return pdf;
    std::vector<PdfObject> objects;
    qsizetype xref = 0;
    qsizetype trailer = 0;
    int size = 0;
    if (!ReadObjects(pdf, &objects, &xref, &trailer, &size))
        return pdf;
    // Holds pointers into objects, which must not grow or be reordered from here on.
    std::map<int, PdfObject*> byId;
    for (PdfObject& object : objects)
        byId[object.id] = &object;
    static const QRegularExpression baseFont(QStringLiteral(R"(/BaseFont /([^\s/<>\[\]()]+))"));
    std::map<int, QByteArray> replaced;
    for (const PdfObject& object : objects) {
        if (!object.text.contains("/Subtype /Type0"))
            continue;
        const QByteArray name =
            baseFont.match(QString::fromLatin1(object.text)).captured(1).toLatin1();
        const auto font = fonts_.find(name);
        const int tableId = Reference(object.text, "/ToUnicode");
        const int descendantId = Reference(object.text, "/DescendantFonts");
        // A missing reference gives id 0, which byId does not contain, so such a font keeps its
        // table.
        if (font == fonts_.end() || !byId.count(tableId) || !byId.count(descendantId))
            continue;
        const QByteArray& table = byId[tableId]->text;
        if (!table.contains("stream\n") ||
            !Agrees(font->second, table, WidthCount(byId[descendantId]->text)))
            continue;
        const QByteArray content = ToUnicodeTable(font->second.texts);
        // The object keeps its id, so references to it stay valid; only its dictionary and stream
        // are new, with the length of the new content.
        replaced[tableId] = QByteArray::number(tableId) + " 0 obj\n<< /Length " +
                            QByteArray::number(content.size()) + " >>\nstream\n" + content +
                            "endstream\nendobj\n";
    }
    if (replaced.empty())
        return pdf;
    // Everything before the first object, the PDF header included, is kept. The list cannot be
    // empty here, as a replacement came from one of its objects.
    QByteArray out = pdf.left(objects.front().offset);
    std::vector<qsizetype> offsets(size, 0);
    for (const PdfObject& object : objects) {
        // Noted before the object is appended. A new table may differ in length from the old one,
        // which shifts every object after it.
        offsets[object.id] = out.size();
        const auto mended = replaced.find(object.id);
        out += mended != replaced.end() ? mended->second : object.text;
    }
    const qsizetype newXref = out.size();
    out += "xref\n0 " + QByteArray::number(size) + "\n0000000000 65535 f \n";
    // Ten digits, " 00000 n " and the newline make the 20 bytes that a cross-reference entry must
    // have.
    for (int id = 1; id < size; ++id)
        out += QByteArray::number(offsets[id]).rightJustified(10, '0') + " 00000 n \n";
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    // The old trailer dictionary still holds, because the number of objects and their ids are
    // unchanged; only the table's own offset has to be written anew.
    out += pdf.mid(trailer, startxref - trailer);
    out += "startxref\n" + QByteArray::number(newXref) + "\n%%EOF\n";
    return out;
}

}  // namespace zorvel
