#include "ui/notepad_window_layout.h"

#include <array>

namespace qelvo::ui::notepad_layout {

std::span<const ControlSpec> controls() {
  // One pixel above and left of the client area and a little larger than it, so that the
  // box's own border lies out of sight at the edges. Black text on white.
  static constexpr auto table = std::to_array<ControlSpec>({
      {kNoteBox,
       ControlKind::TextArea,
       {-1, -1, 505, 321},
       "",
       0x000000,
       FontKind::DefaultGui,
       CursorKind::Text,
       true,
       kWindowLevel},
  });
  return table;
}

std::span<const WindowBinding> bindings() {
  static constexpr auto table = std::to_array<WindowBinding>({
      {WindowEvent::Created, NotepadAction::Load},
      {WindowEvent::CloseRequested, NotepadAction::StoreOrKeepOpen},
      {WindowEvent::AboutToBeDestroyed, NotepadAction::Save},
  });
  return table;
}

}  // namespace qelvo::ui::notepad_layout
