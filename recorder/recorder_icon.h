#pragma once
#include <QIcon>

namespace qelvo::recorder {

// The recorder's 32 × 32 window icon (32-bit colour), drawn by the program itself.
QIcon recorderIcon();

}  // namespace qelvo::recorder
