#pragma once
// Mouse cursors of the board: five arrows with a coloured star (32 × 32, hot spot 3, 2) and the
// system's hand.

#include <QCursor>

#include "ui/layout_types.h"

namespace qelvo::ui {

QCursor cursorFor(CursorKind kind);

}  // namespace qelvo::ui
