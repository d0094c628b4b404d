#pragma once
// The main window's pictures, loaded from the built-in resources. Where a resource is missing
// a plain stand-in of the same size is drawn, so the window always has its looks.

#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace qelvo::ui::pictures {

QImage mainBackground();       // 960 × 720, dark
QIcon programIcon();           // 32 × 32
QPixmap volumeTrack();         // 97 × 12
QPixmap volumeKnob();          // 30 × 8, its magenta pixels made transparent
QImage lockBackground();       // 450 × 450, the idle lock's logo on white

// A copy of the image in which every pixel of exactly this colour is fully transparent.
QImage withColourKey(const QImage& image, QRgb key);

}  // namespace qelvo::ui::pictures
