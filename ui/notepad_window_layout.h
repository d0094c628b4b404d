#pragma once
// The notepad window as data: its frame settings, its one control, and the two window
// events bound to handlers.

#include <span>
#include <string_view>

#include "ui/layout_types.h"

namespace qelvo::ui::notepad_layout {

inline constexpr std::string_view kTitle = "Qelvo音频记事本";
inline constexpr int kOuterWidth = 508;
inline constexpr int kOuterHeight = 340;
// Client size used until the window manager reports the frame around it: a 1-pixel border
// and a 19-pixel caption.
inline constexpr int kDefaultClientWidth = 506;
inline constexpr int kDefaultClientHeight = 319;
inline constexpr int kOpacity = 220;  // of 255
inline constexpr std::string_view kNoteBox = "编辑框1";

// The window's events and what they run.
enum class WindowEvent {
  Created,             // the window and 编辑框1 exist
  CloseRequested,      // the close box (or the window manager's close)
  AboutToBeDestroyed,  // the program takes the window down, before the controls go
};

enum class NotepadAction {
  Load,             // translucency, then the saved note into 编辑框1
  StoreOrKeepOpen,  // the text of 编辑框1 into the settings; the window stays open when it could not be stored
  Save,             // the text of 编辑框1 into the settings
};

struct WindowBinding {
  WindowEvent event;
  NotepadAction action;
};

std::span<const ControlSpec> controls();
std::span<const WindowBinding> bindings();

}  // namespace qelvo::ui::notepad_layout
