// The idle lock's flow on a recorded window: lock, cancel, unlock, keep in front.
#include "tools/idle_lock.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/fakes/memory_settings.h"
#include "tests/fakes/recording_message_box.h"
#include "tools/lock_password.h"

namespace qelvo::tools {
namespace {

// The window as the lock sees it: the entries' texts, and every change as one line.
class RecordedWindow : public IdleLockControls {
 public:
  std::map<std::string, std::string, std::less<>> texts;
  std::vector<std::string> calls;
  bool topmost = false;
  WindowRect where{500, 400, 270, 119};

  std::string text(std::string_view entry) override {
    const auto found = texts.find(entry);
    return found == texts.end() ? std::string() : found->second;
  }
  void setText(std::string_view control, const std::string& text) override {
    texts[std::string(control)] = text;
    calls.push_back("text " + std::string(control) + "=" + text);
  }
  void setVisible(std::string_view control, bool visible) override {
    calls.push_back((visible ? "show " : "hide ") + std::string(control));
  }
  void setMasked(std::string_view entry) override { calls.push_back("mask " + std::string(entry)); }
  void removeFrame() override { calls.push_back("frameless"); }
  void startTimer(std::string_view timer, int periodMs) override {
    calls.push_back("timer " + std::string(timer) + " " + std::to_string(periodMs));
  }
  void destroyWindow() override { calls.push_back("destroy"); }
  bool isTopmost() override { return topmost; }
  void setTopmost() override {
    topmost = true;
    calls.push_back("topmost");
  }
  WindowRect rect() override { return where; }
  void setRect(const WindowRect& r) override {
    where = r;
    calls.push_back("rect " + text(r));
  }
  std::vector<WindowRect> screens() override { return screenRects; }
  void coverOtherScreens(const std::vector<WindowRect>& rects) override {
    if (rects == others) return;
    others = rects;
    std::string line = "others";
    for (const WindowRect& r : rects) (line += ' ') += text(r);
    calls.push_back(line);
  }
  bool holdInput() override {
    if (held == static_cast<int>(inputFree)) return inputFree;
    held = inputFree;
    calls.push_back(inputFree ? "input held" : "input refused");
    return inputFree;
  }
  void keepInFrontAgainIn(int ms) override { calls.push_back("again " + std::to_string(ms)); }

  static std::string text(const WindowRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
  }
  std::vector<WindowRect> screenRects{{0, 0, 1024, 768}};
  std::vector<WindowRect> others;
  bool inputFree = true;  // no other program holds keyboard and pointer
  int held = -1;          // not asked yet
};

struct Lock {
  RecordedWindow window;
  fakes::RecordingMessageBox messages;
  fakes::MemorySettings settings;
  // Checks of the password wait here until the test lets them run.
  std::vector<std::pair<std::function<void()>, std::function<void()>>> checks;
  bool inBackground = false;
  IdleLock lock{window, messages, settings, [this](std::function<void()> work, std::function<void()> done) {
                  if (!inBackground) {
                    work();
                    done();
                    return;
                  }
                  checks.emplace_back(std::move(work), std::move(done));
                }};

  void type(const std::string& entry, const std::string& repeat) {
    window.texts["编辑框1"] = entry;
    window.texts["编辑框2"] = repeat;
  }
  std::string stored() { return settings.values[{"挂机工具", "密码"}]; }
  std::vector<std::string> messageTexts() const {
    std::vector<std::string> texts;
    for (const auto& m : messages.messages) texts.push_back(m.text + " | " + m.title);
    return texts;
  }
  void lockWith(const std::string& password) {
    type(password, password);
    lock.lock();
    ASSERT_EQ(lock.state(), IdleLock::State::Cover);
    window.calls.clear();
  }
};

TEST(IdleLock, LockStoresTheHashAndTurnsIntoTheCoverStepByStep) {
  Lock l;
  l.type("Pa55 word", "Pa55 word");
  l.lock.lock();
  EXPECT_TRUE(l.messages.messages.empty());
  EXPECT_EQ(l.lock.state(), IdleLock::State::Cover);
  EXPECT_TRUE(l.stored().starts_with("$argon2id$"));
  EXPECT_EQ(l.stored().find("Pa55"), std::string::npos);
  EXPECT_EQ(lock_password::check("Pa55 word", l.stored()), lock_password::Verdict::Match);
  const std::vector<std::string> expected = {"frameless",
                                             "text 透明标签1=请输入密码：",
                                             "text 编辑框1=",
                                             "hide 编辑框2",
                                             "hide 透明标签2",
                                             "hide 按钮1",
                                             "hide 按钮2",
                                             "show 按钮3",
                                             "text 编辑框2=",
                                             "mask 编辑框1",
                                             "text 透明标签3=此机器正在挂机，请勿动",
                                             "timer 时钟1 1000",
                                             "again 0"};
  EXPECT_EQ(l.window.calls, expected);
  // The dialog's own controls do not move: the first tick makes the cover.
  EXPECT_EQ(l.window.where, (WindowRect{500, 400, 270, 119}));
}

// The entries that keep the dialog up, each with its message; nothing is stored or changed.
TEST(IdleLock, EntriesThatDoNotLock) {
  const struct {
    const char* entry;
    const char* repeat;
    const char* message;
  } cases[] = {
      {"", "", "请设置密码 | 提示："},
      {"", "x", "请设置密码 | 提示："},
      {"a", "A", "对不起，两次密码输入不一致，请重新设置！ | 提示："},
      {"abc", "", "对不起，两次密码输入不一致，请重新设置！ | 提示："},
      {"abc", "abc ", "对不起，两次密码输入不一致，请重新设置！ | 提示："},
      {"密码", "密碼", "对不起，两次密码输入不一致，请重新设置！ | 提示："},
  };
  for (const auto& c : cases) {
    Lock l;
    l.type(c.entry, c.repeat);
    l.lock.lock();
    EXPECT_EQ(l.messageTexts(), std::vector<std::string>{c.message}) << c.entry << "/" << c.repeat;
    EXPECT_EQ(l.lock.state(), IdleLock::State::Dialog);
    EXPECT_TRUE(l.window.calls.empty()) << c.entry;
    EXPECT_TRUE(l.settings.writes.empty()) << c.entry;
    EXPECT_EQ(l.window.texts["编辑框1"], c.entry);  // both boxes keep their text
    EXPECT_EQ(l.window.texts["编辑框2"], c.repeat);
  }
}

// A settings file that cannot be written: the dialog stays and says so, rather than putting
// up a cover that the new password cannot open.
TEST(IdleLock, PasswordThatCannotBeStoredDoesNotLock) {
  for (const char* before : {"", "old plain", "$argon2id$v=19$m=65536,t=2,p=1$c29tZXNhbHRzb21lc2FsdA$abc"}) {
    Lock l;
    if (*before) l.settings.values[{"挂机工具", "密码"}] = before;
    l.settings.refuseWrites = true;
    l.type("new", "new");
    l.lock.lock();
    EXPECT_EQ(l.messageTexts(), std::vector<std::string>{"密码保存失败，无法锁定！ | 提示："}) << before;
    EXPECT_EQ(l.lock.state(), IdleLock::State::Dialog);
    EXPECT_TRUE(l.window.calls.empty());
    EXPECT_EQ(l.stored(), before);
  }
}

TEST(IdleLock, CancelDestroysWithoutStoring) {
  Lock l;
  l.type("abc", "abc");
  l.lock.cancel();
  EXPECT_EQ(l.window.calls, std::vector<std::string>{"destroy"});
  EXPECT_TRUE(l.settings.writes.empty());
  EXPECT_EQ(l.lock.state(), IdleLock::State::Closed);
}

TEST(IdleLock, WrongPasswordShowsTheErrorAndKeepsTheCoverRightOneDestroys) {
  Lock l;
  l.lockWith("abc");
  const auto writes = l.settings.writes.size();
  for (const char* wrong : {"", "ABC", "abc ", "ab"}) {
    l.window.texts["编辑框1"] = wrong;
    l.lock.unlock();
    EXPECT_EQ(l.lock.state(), IdleLock::State::Cover) << wrong;
    EXPECT_EQ(l.window.texts["编辑框1"], wrong);  // the entry keeps the wrong text
  }
  EXPECT_EQ(l.window.calls, std::vector<std::string>(4, "text 透明标签3=您输入的密码有误，请重新输入！"));
  EXPECT_EQ(l.settings.writes.size(), writes);
  EXPECT_TRUE(l.messages.messages.empty());

  l.window.calls.clear();
  l.window.texts["编辑框1"] = "abc";
  l.lock.unlock();
  EXPECT_EQ(l.window.calls, std::vector<std::string>{"destroy"});
  EXPECT_EQ(l.lock.state(), IdleLock::State::Closed);
  EXPECT_EQ(l.settings.writes.size(), writes);  // a hash stays as it is
}

// The cover opens with the password it was locked with, whatever the settings file holds by
// then: emptied, removed, another password's hash, a plain value, a hash too costly to check.
TEST(IdleLock, UnlockChecksThePasswordOfTheLockNotTheFileNow) {
  const auto other = lock_password::hash("other");
  ASSERT_TRUE(other);
  const struct {
    const char* what;
    bool remove;
    std::string value;
  } cases[] = {
      {"value emptied", false, ""},
      {"value removed", true, ""},
      {"another password's hash", false, *other},
      {"a plain value of an earlier version", false, "plain"},
      {"a hash beyond the cost bounds", false, "$argon2id$v=19$m=8,t=4000000000,p=1$c29tZXNhbHQ$aGFzaGhhc2g"},
  };
  for (const auto& c : cases) {
    Lock l;
    l.lockWith("abc");
    if (c.remove) {
      l.settings.values.clear();
    } else {
      l.settings.values[{"挂机工具", "密码"}] = c.value;
    }
    for (const char* entry : {"", "other", "plain"}) {
      l.window.texts["编辑框1"] = entry;
      l.lock.unlock();
      EXPECT_EQ(l.lock.state(), IdleLock::State::Cover) << c.what << " / " << entry;
    }
    l.window.texts["编辑框1"] = "abc";
    l.lock.unlock();
    EXPECT_EQ(l.lock.state(), IdleLock::State::Closed) << c.what;
  }
}

// The check runs in the background: the cover keeps answering, a second press while it runs
// does nothing, and the result comes back as the check's end.
TEST(IdleLock, UnlockChecksInTheBackground) {
  Lock l;
  l.lockWith("abc");
  l.inBackground = true;
  l.window.texts["编辑框1"] = "abd";
  l.lock.unlock();
  l.lock.unlock();
  ASSERT_EQ(l.checks.size(), 1u);
  EXPECT_TRUE(l.lock.checking());
  EXPECT_TRUE(l.window.calls.empty());
  l.lock.keepInFront();  // the window still answers
  l.checks[0].first();
  l.checks[0].second();
  EXPECT_FALSE(l.lock.checking());
  EXPECT_EQ(l.window.calls.back(), "text 透明标签3=您输入的密码有误，请重新输入！");
  l.window.texts["编辑框1"] = "abc";
  l.lock.unlock();
  ASSERT_EQ(l.checks.size(), 2u);
  EXPECT_EQ(l.lock.state(), IdleLock::State::Cover);
  l.checks[1].first();
  l.checks[1].second();
  EXPECT_EQ(l.lock.state(), IdleLock::State::Closed);
  EXPECT_EQ(l.window.calls.back(), "destroy");
}

TEST(IdleLock, KeepInFrontChangesOnlyWhatIsOff) {
  Lock l;
  l.lock.keepInFront();  // the dialog is left alone
  EXPECT_TRUE(l.window.calls.empty());

  l.lockWith("abc");
  l.lock.keepInFront();
  EXPECT_EQ(l.window.calls, (std::vector<std::string>{"rect 0,0 1024x768", "topmost", "input held"}));
  l.window.calls.clear();
  for (int i = 0; i < 3; ++i) l.lock.keepInFront();  // already in place: nothing to do
  EXPECT_TRUE(l.window.calls.empty());

  l.window.where = {30, 0, 1024, 768};  // moved
  l.lock.keepInFront();
  l.window.topmost = false;  // lowered
  l.lock.keepInFront();
  l.window.where = {0, 0, 800, 768};  // resized
  l.lock.keepInFront();
  EXPECT_EQ(l.window.calls, (std::vector<std::string>{"rect 0,0 1024x768", "topmost", "rect 0,0 1024x768"}));
}

// Every screen is covered, the primary one by the window itself, and the covers follow the
// screens that come and go.
TEST(IdleLock, KeepInFrontCoversEveryScreen) {
  Lock l;
  l.lockWith("abc");
  l.window.screenRects = {{1280, 0, 1024, 768}, {0, 0, 1280, 1024}};
  l.lock.keepInFront();
  EXPECT_EQ(l.window.calls,
            (std::vector<std::string>{"others 0,0 1280x1024", "rect 1280,0 1024x768", "topmost", "input held"}));
  l.window.calls.clear();
  l.window.screenRects = {{0, 0, 1280, 1024}, {1280, 0, 1024, 768}, {2304, 0, 800, 600}};
  l.lock.keepInFront();
  l.window.screenRects = {{0, 0, 1280, 1024}};
  l.lock.keepInFront();
  EXPECT_EQ(l.window.calls,
            (std::vector<std::string>{"others 1280,0 1024x768 2304,0 800x600", "rect 0,0 1280x1024", "others"}));
}

// Keyboard and pointer held by another program: asked for again soon, until they are had.
TEST(IdleLock, KeepInFrontAsksForTheInputUntilItIsHeld) {
  Lock l;
  l.window.inputFree = false;
  l.lockWith("abc");
  l.lock.keepInFront();
  EXPECT_EQ(l.window.calls, (std::vector<std::string>{"rect 0,0 1024x768", "topmost", "input refused", "again 50"}));
  l.window.calls.clear();
  l.window.inputFree = true;
  l.lock.keepInFront();
  EXPECT_EQ(l.window.calls, (std::vector<std::string>{"input held"}));
}

// Buttons of the other state do nothing (a hidden button cannot be clicked, but a handler
// must not depend on it).
TEST(IdleLock, ActionsOfTheOtherStateDoNothing) {
  Lock l;
  l.type("abc", "abc");
  l.lock.unlock();
  EXPECT_TRUE(l.window.calls.empty());
  l.lockWith("abc");
  l.type("abc", "abc");
  l.lock.lock();
  l.lock.cancel();
  EXPECT_TRUE(l.window.calls.empty());
  EXPECT_EQ(l.lock.state(), IdleLock::State::Cover);
}

}  // namespace
}  // namespace qelvo::tools
