#pragma once
// Mouse cursors of the board: five arrows with a coloured star (32 × 32, hot spot 3, 2), the
// idle lock's no-entry sign (32 × 32, hot spot 0, 0), the system's arrow and hand.

#include <QCursor>

#include "ui/layout_types.h"

namespace qelvo::ui {

QCursor cursorFor(CursorKind kind);

}  // namespace qelvo::ui
