// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The small pictures the dialogs show, drawn by the program itself: the
// three duplex modes, the two page orientations, and the language flags.

#include <QPixmap>

namespace zorvel {

// 32 x 32: 0 simplex, 1 horizontal (long edge), 2 vertical (short edge).
QPixmap DuplexPicture(int mode, qreal ratio = 1);

// An upright page (portrait) or a page on its side.
QPixmap OrientationPicture(bool portrait, qreal ratio = 1);

// The flag numbers that language files name in their "Flag" key.
enum FlagNumber : int {
    kFlagNone = 0,  // a neutral picture, also for unknown numbers
    kFlagUnitedKingdom = 1,
    kFlagGermany = 2,
    kFlagFrance = 3,
    kFlagSpain = 4,
    kFlagNetherlands = 5,
};
inline constexpr int kFlagCount = 6;

// A flag picture, about 24 x 16; a number outside 0 ... kFlagCount - 1 gives
// the neutral picture.
QPixmap FlagPicture(int number, qreal ratio = 1);

}  // namespace zorvel
