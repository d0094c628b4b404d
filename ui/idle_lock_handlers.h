#pragma once
// What the idle-lock window's events ask for. No Qt types.

namespace qelvo::ui {

class IdleLockHandlers {
 public:
  virtual ~IdleLockHandlers() = default;
  virtual void windowCreated() = 0;  // the window and all its controls exist
  virtual void lock() = 0;           // 按钮1
  virtual void cancel() = 0;         // 按钮2
  virtual void unlock() = 0;         // 按钮3
  // A tick of 时钟1; also, while 时钟1 runs, as soon as the window was moved, resized or
  // lost the focus to another window.
  virtual void keepInFront() = 0;
};

}  // namespace qelvo::ui
