// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/message_reporter.h"

#include "util/path_bytes.h"

namespace zorvel {

namespace {

bool IsControl(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

}  // namespace

QString TerminalText(const QString& text) {
    // A folder path keeps the bytes of a name that is not UTF-8 as escape
    // units: they show as U+FFFD, as in the listings.
    QString result = PathForDisplay(text);
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(u'\r', u'\n');
    for (QChar& c : result) {
        if (c != u'\n' && c != u'\t' && IsControl(c.unicode()))
            c = u'?';
    }
    return result;
}

void WriteText(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

void StreamMessages::Show(MessageKind, const QString& text) {
    WriteText(stream_, TerminalText(text) + u'\n');
}

}  // namespace zorvel
