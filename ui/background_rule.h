#pragma once
// Where a window's background picture goes: at natural size and centred when it fits the client
// area, otherwise shrunk by min(W/w, H/h), keeping its aspect ratio, and centred. What the
// picture leaves uncovered shows the window's background colour.

#include "ui/layout_types.h"

namespace qelvo::ui {

// The rectangle, in client coordinates, that the picture is drawn into. An empty picture or
// client area gives an empty rectangle.
Rect backgroundRect(int pictureWidth, int pictureHeight, int clientWidth, int clientHeight);

}  // namespace qelvo::ui
