#include "tools/idle_lock.h"

#include "tools/lock_password.h"
#include "ui/idle_lock_layout.h"

namespace qelvo::tools {
namespace {

namespace layout = ui::idle_lock_layout;

// A copy of an entry's text that is overwritten when it goes.
class Secret {
 public:
  explicit Secret(std::string text) : text_(std::move(text)) {}
  ~Secret() { lock_password::wipe(text_); }
  Secret(const Secret&) = delete;
  Secret& operator=(const Secret&) = delete;
  const std::string& operator*() const { return text_; }

 private:
  std::string text_;
};

}  // namespace

IdleLock::IdleLock(IdleLockControls& controls, platform::MessageBox& messages, settings::Store& settings)
    : controls_(controls), messages_(messages), settings_(settings) {}

// Writes the hash and reads it back: the lock goes on only when the stored value opens it.
bool IdleLock::store(const std::string& password) {
  const auto hashed = lock_password::hash(password);
  if (!hashed) return false;
  settings_.set(settings::keys::kIdleLockPassword, *hashed);
  const std::string stored = settings_.get(settings::keys::kIdleLockPassword);
  return lock_password::isHashed(stored) && lock_password::check(password, stored) == lock_password::Verdict::Match;
}

void IdleLock::lock() {
  if (state_ != State::Dialog) return;
  const Secret entry(controls_.text(layout::kEntry));
  if ((*entry).empty()) {
    messages_.show(kNoPasswordText, kIdleLockTitle);
    return;
  }
  const Secret repeat(controls_.text(layout::kRepeat));
  if (*entry != *repeat) {
    messages_.show(kMismatchText, kIdleLockTitle);
    return;
  }
  if (!store(*entry)) {
    messages_.show(kStoreFailedText, kIdleLockTitle);
    return;
  }
  state_ = State::Cover;
  controls_.removeFrame();
  controls_.setText(layout::kPrompt, kUnlockPromptText);
  controls_.setText(layout::kEntry, "");
  for (std::string_view name : {layout::kRepeat, layout::kRepeatPrompt, layout::kLock, layout::kCancel}) {
    controls_.setVisible(name, false);
  }
  controls_.setVisible(layout::kUnlock, true);
  controls_.setText(layout::kRepeat, "");  // the hidden repeat keeps no copy of the password
  controls_.setMasked(layout::kEntry);
  controls_.setText(layout::kStatus, kLockedText);
  controls_.startTimer(layout::kTimer, kCoverTickMs);
}

void IdleLock::cancel() {
  if (state_ != State::Dialog) return;
  state_ = State::Closed;
  controls_.destroyWindow();
}

void IdleLock::unlock() {
  if (state_ != State::Cover) return;
  const std::string stored = settings_.get(settings::keys::kIdleLockPassword);
  const Secret entry(controls_.text(layout::kEntry));
  const auto verdict = lock_password::check(*entry, stored);
  if (verdict == lock_password::Verdict::NoMatch) {
    controls_.setText(layout::kStatus, kWrongPasswordText);
    return;
  }
  if (verdict == lock_password::Verdict::MatchedPlain) {
    if (const auto hashed = lock_password::hash(*entry)) settings_.set(settings::keys::kIdleLockPassword, *hashed);
  }
  state_ = State::Closed;
  controls_.destroyWindow();
}

void IdleLock::keepInFront() {
  if (state_ != State::Cover) return;
  if (!controls_.isTopmost()) controls_.setTopmost();
  const WindowRect screen = controls_.screen();
  if (controls_.rect() != screen) controls_.setRect(screen);
}

}  // namespace qelvo::tools
