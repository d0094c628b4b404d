#pragma once
// The idle lock: the host sets a password twice and the window turns into a frameless cover
// over the whole screen, always on top, until the password is typed again.
//
// The flow, the checks and their messages, the password in the settings store and what the
// cover does to stay in front; the window itself is reached through IdleLockControls.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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
// The cover's timer. Everything that can put a cover out of place or take the input from it
// is answered at once as the window system reports it; the slow tick only catches what was
// never reported, at the cost of one wake-up a second.
inline constexpr int kCoverTickMs = 1000;
// While another program holds the keyboard or the pointer, the cover asks again this often.
inline constexpr int kInputRetryMs = 50;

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

  // The covers: the window itself, on the primary screen, and a plain cover on each other
  // screen. Topmost: every cover is in view (not minimised or hidden, on the desktop shown)
  // and above every other window; setTopmost puts them back so.
  virtual bool isTopmost() = 0;
  virtual void setTopmost() = 0;
  virtual WindowRect rect() = 0;  // outer rectangle on the screen
  virtual void setRect(const WindowRect& rect) = 0;
  // The screens' rectangles, the primary screen first; never empty.
  virtual std::vector<WindowRect> screens() = 0;
  // One plain cover exactly over each of these rectangles, and no others.
  virtual void coverOtherScreens(const std::vector<WindowRect>& screens) = 0;
  // Takes (again) the keyboard and the pointer for the window, so that no other window gets
  // keys or clicks; false while another program holds them.
  virtual bool holdInput() = 0;
  // Asks for keepInFront() once more after `ms` milliseconds.
  virtual void keepInFrontAgainIn(int ms) = 0;
};

// Runs `work` away from the GUI thread, then `done` back on it (not when the lock is gone by
// then).
using Background = std::function<void(std::function<void()> work, std::function<void()> done)>;

class IdleLock {
 public:
  enum class State { Dialog, Cover, Closed };

  // Without `background` the password is checked on the calling thread.
  IdleLock(IdleLockControls& controls, platform::MessageBox& messages, settings::Store& settings,
           Background background = {});
  ~IdleLock();
  IdleLock(const IdleLock&) = delete;
  IdleLock& operator=(const IdleLock&) = delete;

  // 按钮1: checks both entries, stores the password and turns the dialog into the cover.
  void lock();
  // 按钮2: closes the dialog; nothing is stored.
  void cancel();
  // 按钮3: closes the cover when the entry matches the password the cover was locked with
  // (what the settings file holds now does not count: a value emptied, removed or changed
  // while locked opens nothing). The check runs in the background; a press while it runs
  // does nothing.
  void unlock();
  // 时钟1, and every change the window system reports: puts every screen's cover back on
  // top, in place and at its screen's size, and takes the input, changing only what is not
  // so already.
  void keepInFront();

  State state() const { return state_; }
  bool checking() const { return checking_; }

 private:
  bool store(const std::string& password);
  void unlockChecked(bool match);

  IdleLockControls& controls_;
  platform::MessageBox& messages_;
  settings::Store& settings_;
  Background background_;
  State state_ = State::Dialog;
  std::string lockedHash_;  // the stored form of the cover's password, as it was written
  bool checking_ = false;
};

}  // namespace qelvo::tools
