// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/hashing_text.h"

#include "settings/message_ids.h"

namespace zorvel {

// Turns hashing figures into display text: the progress line starts with the amounts and gains a
// rate and a time left only where these are known, the latter formatted by the duration function.
QString DurationText(std::int64_t seconds) {
    // A negative time would give negative remainders below; it shows as 0:00.
    seconds = std::max<std::int64_t>(seconds, 0);
    const std::int64_t hours = seconds / 3600;
    const auto twoDigits = [](std::int64_t value) {
        return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
    };
    if (hours == 0)
        return QString::number(seconds / 60) + u':' + twoDigits(seconds % 60);
    // 3725 seconds give 1:02:05; 65 seconds returned above as 1:05.
    return QString::number(hours) + u':' + twoDigits(seconds / 60 % 60) + u':' +
           twoDigits(seconds % 60);
}

QString HashingProgressText(const HashingProgress& hashing, const MessageTable& messages,
                            const SizeFormatter& sizes) {
    // Both sizes go into one arg call, so a % in the first is never taken for a place marker.
    QString text = messages.msg(kMsgHashedOf)
                       .arg(sizes.FormatSize(hashing.hashed), sizes.FormatSize(hashing.toHash));
    if (hashing.bytesPerSecond > 0) {
        const auto rate = static_cast<ByteTotal>(hashing.bytesPerSecond);
        text += QStringLiteral(", ") + messages.msg(kMsgHashRate).arg(sizes.FormatSize(rate));
    }
    // Tests for presence, not value: a known zero still shows as 0:00.
    if (hashing.secondsLeft)
        text += QStringLiteral(", ") +
                messages.msg(kMsgHashTimeLeft).arg(DurationText(*hashing.secondsLeft));
    return text;
}

}  // namespace zorvel
