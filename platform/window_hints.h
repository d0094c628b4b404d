#pragma once
// Requests to the window manager about one top-level window, by its native id.
#include <cstdint>

namespace qelvo::platform {

// Asks that the window get no taskbar entry. Call it before the window is first shown; does
// nothing where the windowing system cannot tell.
void keepOffTaskbar(std::uintptr_t nativeWindow);

}  // namespace qelvo::platform
