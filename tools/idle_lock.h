#pragma once
// The idle lock: the host sets a password twice and the window turns into a frameless cover
// over the whole screen, always on top, until the password is typed again.
//
// The flow, the checks and their messages, the password in the settings store and what the
// cover does to stay in front; the window itself is reached through IdleLockControls.
#include <string>
#include <string_view>

#include "platform/message_box.h"
#include "settings/settings_store.h"

namespace qelvo::tools {

inline constexpr const char* kIdleLockTitle = "提示：";
inline constexpr const char* kNoPasswordText = "请设置密码";
inline constexpr const char* kMismatchText = "对不起，两次密码输入不一致，请重新设置！";
inline constexpr const char* kStoreFailedText = "密码保存失败，无法锁定！";
inline constexpr const char* kUnlockPromptText = "请输入密码：";
inline constexpr const char* kLockedText = "此机器正在挂机，请勿动";
inline constexpr const char* kWrongPasswordText = "您输入的密码有误，请重新输入！";
// The cover's timer. Moves, resizes and changes of the stacking order are answered at once
// as they are reported; the tick catches anything not reported and costs a wake-up each
// time (at 10 ms the wake-ups alone took about 1 % of a core on a busy machine).
inline constexpr int kCoverTickMs = 20;

struct WindowRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const WindowRect&) const = default;
};

// What the idle lock does with its window. Control names are those of the window's layout;
// texts are UTF-8.
class IdleLockControls {
 public:
  virtual ~IdleLockControls() = default;
  virtual std::string text(std::string_view entry) = 0;
  virtual void setText(std::string_view control, const std::string& text) = 0;  // entry or label
  virtual void setVisible(std::string_view control, bool visible) = 0;
  virtual void setMasked(std::string_view entry) = 0;
  virtual void removeFrame() = 0;
  virtual void startTimer(std::string_view timer, int periodMs) = 0;
  // Takes effect once the current handler has returned.
  virtual void destroyWindow() = 0;

  // Always on top and above every other window.
  virtual bool isTopmost() = 0;
  virtual void setTopmost() = 0;
  virtual WindowRect rect() = 0;  // outer rectangle on the screen
  virtual void setRect(const WindowRect& rect) = 0;
  virtual WindowRect screen() = 0;  // the primary screen, from its top-left corner
};

class IdleLock {
 public:
  enum class State { Dialog, Cover, Closed };

  IdleLock(IdleLockControls& controls, platform::MessageBox& messages, settings::Store& settings);

  // 按钮1: checks both entries, stores the password and turns the dialog into the cover.
  void lock();
  // 按钮2: closes the dialog; nothing is stored.
  void cancel();
  // 按钮3: closes the cover when the entry matches the stored password.
  void unlock();
  // 时钟1: puts the cover back on top, at the screen's corner, at the screen's size, changing
  // only what is not so already.
  void keepInFront();

  State state() const { return state_; }

 private:
  bool store(const std::string& password);

  IdleLockControls& controls_;
  platform::MessageBox& messages_;
  settings::Store& settings_;
  State state_ = State::Dialog;
};

}  // namespace qelvo::tools
