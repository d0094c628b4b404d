/*
 * Turns a window specification and its tables into a fixed-size top-level window. The constructor
 * builds the controls before it binds events, because binding works on the finished set; showing
 * goes through the placement object, which must outlive the window.
 */
#include "ui/table_window.h"

namespace qelvo::ui {

TableWindow::TableWindow(const WindowSpec& spec, std::span<const ControlSpec> controls,
                         std::span<const ActionBinding> bindings, const ControlLook& look, const Handlers& handlers,
                         platform::WindowPlacement& placement)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      spec_(spec),
      placement_(placement) {
  setObjectName(ui::objectName(spec.name));
  setWindowTitle(ui::objectName(spec.title));
  // The outer size less a common frame (a 1-pixel border, a 19-pixel caption) until the window
  // manager reports its own.
  setFixedSize(spec.outerWidth - 2, spec.outerHeight - 21);
  controls_ = ui::buildControls(*this, controls, look);
  // Refers to the caller's `handlers`, so this lambda must not be kept beyond the constructor.
  unresolved_ = ui::bindEvents(controls_, bindings, this, [&handlers](const ActionBinding& row) {
    return handlers ? handlers(row.action) : EventHandler();
  });
  requireResolved(objectName(), unresolved_);
}

void TableWindow::showCentred() {
  if (!spec_.taskbarEntry) placement_.keepOffTaskbar(*this);
  placement_.showCentred(*this, {spec_.outerWidth, spec_.outerHeight});
}

void TableWindow::bringToFront() {
  if (isMinimized()) {
    showNormal();
  } else {
    show();
  }
  raise();
  activateWindow();
}

}  // namespace qelvo::ui
