#pragma once
// Shrinking a picture smoothly on the calling thread: each target pixel is the average of
// the source area it covers (partly covered source pixels count by the part covered).
//
// QImage::scaled(…, Qt::SmoothTransformation) gives the same look but hands a large picture
// to a pool of worker threads, which then stay around; for a picture scaled once, that is
// more cost than the scale.

#include <QImage>

namespace qelvo::ui {

// The image shrunk (or kept) to width × height; a target larger than the source in either
// direction, or an empty one, falls back to Qt's smooth scale.
QImage areaScaled(const QImage& source, int width, int height);

}  // namespace qelvo::ui
