#pragma once
// 挂机工具1 of the tools page: opens the idle-lock window (one at most) and binds its events
// to the idle lock.
#include <QPointer>

#include "platform/input_grab.h"
#include "platform/message_box.h"
#include "platform/screen_areas.h"
#include "platform/window_placement.h"
#include "platform/window_stacking.h"
#include "settings/settings_store.h"
#include "ui/idle_lock_window.h"

namespace qelvo::tools {

class IdleLockTool {
 public:
  IdleLockTool(platform::MessageBox& messages, settings::Store& settings, platform::WindowStacking& stacking,
               platform::WindowPlacement& placement, platform::InputGrab& input, platform::ScreenAreas& screens);
  ~IdleLockTool();
  IdleLockTool(const IdleLockTool&) = delete;
  IdleLockTool& operator=(const IdleLockTool&) = delete;

  // Opens the window as the set-password dialog, centred, without a parent; a window that
  // exists already is restored or activated instead.
  void open();
  // The open window, or nullptr.
  ui::IdleLockWindow* window() const { return window_.data(); }
  // The plain covers of the screens other than the primary one while the cover is up.
  std::vector<QWidget*> otherCovers() const;

 private:
  platform::MessageBox& messages_;
  settings::Store& settings_;
  platform::WindowStacking& stacking_;
  platform::WindowPlacement& placement_;
  platform::InputGrab& input_;
  platform::ScreenAreas& screens_;
  QPointer<ui::IdleLockWindow> window_;
  class Session;
  Session* session_ = nullptr;
};

}  // namespace qelvo::tools
