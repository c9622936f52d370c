#include "ui/pictures.h"

namespace zorvel {

// Placeholders until the pictures are drawn.
QPixmap DuplexPicture(int) {
    QPixmap picture(32, 32);
    picture.fill(Qt::white);
    return picture;
}

QPixmap OrientationPicture(bool portrait) {
    QPixmap picture(portrait ? 24 : 32, portrait ? 32 : 24);
    picture.fill(Qt::white);
    return picture;
}

QPixmap FlagPicture(int) {
    QPixmap picture(24, 16);
    picture.fill(Qt::lightGray);
    return picture;
}

}  // namespace zorvel
