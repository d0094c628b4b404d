#pragma once
// The main window's pictures, loaded from the built-in resources. Where a resource is missing
// a plain stand-in of the same size is drawn, so the window always has its looks.

#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace qelvo::ui::pictures {

// A built-in picture, decoded by the format its name says (".jpg" JPEG, ".ico", ".cur",
// ".bmp"), so that only that format's reader is loaded and no other is asked to look at the
// data; null when it is missing or does not decode.
QImage loadPicture(const char* path);

QImage mainBackground();     // 960 × 720, dark
QSize mainBackgroundSize();  // without decoding it
// The main background shrunk to width × height: the copy built in at the window's size where
// it fits, else the picture decoded and shrunk.
QImage mainBackgroundScaled(int width, int height);
QIcon programIcon();      // 32 × 32
QPixmap volumeTrack();    // 97 × 12
QPixmap volumeKnob();     // 30 × 8, its magenta pixels made transparent
QImage lockBackground();  // 450 × 450, the idle lock's logo on white

// A copy of the image in which every pixel of exactly this colour is fully transparent.
QImage withColourKey(const QImage& image, QRgb key);

}  // namespace qelvo::ui::pictures
