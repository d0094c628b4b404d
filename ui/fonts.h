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

}  // namespace qelvo::ui
