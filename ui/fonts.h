#pragma once
// The board's two fonts: "宋体" at 12 pixels (plain or underlined) and the default GUI font.
// Where "宋体" is not installed, a CJK font with half-width Latin letters stands in for it.

#include <QFont>
#include <QString>

#include "ui/layout_types.h"

namespace qelvo::ui {

QFont fontFor(FontKind kind);
// The family actually used for "宋体" on this machine.
QString songFamily();
// True when "宋体" itself is missing and a stand-in draws its texts. "宋体" sets every
// character in a fixed cell, half the pixel size wide for ASCII and the full size for the
// rest; texts drawn in a stand-in keep those cells so they fill the space laid out for them.
bool songIsStandIn();
// The cell width of one character in that grid.
int songCellWidth(char32_t character, int pixelSize);

}  // namespace qelvo::ui
