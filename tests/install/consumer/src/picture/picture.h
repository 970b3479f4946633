#pragma once
// The consumer's own picture header, named like the library's picture/picture.h.
#include <QImage>

// A global picture of the program's, named like the library's picture layer.
static QImage picture;

inline bool PictureDrawn() {
    return !picture.isNull();
}
