#pragma once
// A window that is its tables and nothing more: its frame from a WindowSpec, its controls built
// by the widget kit, its events bound to the handlers its tool gives for each action. A new tool
// window is such tables (ui/) and a tools/ class that opens the window and handles its actions.

#include <QStringList>
#include <QWidget>

#include <functional>
#include <span>
#include <string_view>

#include "platform/window_placement.h"
#include "ui/window_kit.h"

namespace qelvo::ui {

struct WindowSpec {
  std::string_view name;  // object name
  std::string_view title;
  int outerWidth = 0;  // frame included
  int outerHeight = 0;
  bool taskbarEntry = true;
};

// One row of a tool window's binding table: the control's event and the tool's action number.
struct ActionBinding {
  std::string_view control;
  Trigger trigger;
  int action;
};

class TableWindow : public QWidget {
  Q_OBJECT

 public:
  // The tool's handler for an action, or an empty one when it has none.
  using Handlers = std::function<EventHandler(int action)>;

  TableWindow(const WindowSpec& spec, std::span<const ControlSpec> controls, std::span<const ActionBinding> bindings,
              const ControlLook& look, const Handlers& handlers, platform::WindowPlacement& placement);

  const Controls& controls() const { return controls_; }
  // Bindings of the table that found no control, event or handler (none, in a sound build).
  const QStringList& unresolvedBindings() const { return unresolved_; }

  // Shows the window centred at its outer size (without a taskbar entry when it has none).
  void showCentred();
  // Restores a minimised window, otherwise brings it to the front.
  void bringToFront();

 private:
  WindowSpec spec_;
  platform::WindowPlacement& placement_;
  Controls controls_;
  QStringList unresolved_;
};

}  // namespace qelvo::ui
