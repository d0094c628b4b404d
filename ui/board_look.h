#pragma once
// What the board's windows dress their controls with: the board's fonts ("宋体" or its stand-in),
// its star cursors and its pictures.

#include "ui/window_kit.h"

namespace qelvo::ui {

ControlLook boardLook();

}  // namespace qelvo::ui
