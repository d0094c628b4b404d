/*
 * Takes the idle lock from password dialog to cover to closed window. lock() turns the dialog into
 * the cover only after store() has read back the hash it wrote. unlock() checks the entry against
 * the hash kept in memory, on another thread if a background runner was given, and unlockChecked()
 * acts on the result. Each handler tests state_ first, so a press or timer turn that comes in the
 * wrong state changes nothing.
 */
#include "tools/idle_lock.h"

#include <memory>
#include <utility>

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

IdleLock::IdleLock(IdleLockControls& controls, platform::MessageBox& messages, settings::Store& settings,
                   Background background)
    : controls_(controls), messages_(messages), settings_(settings), background_(std::move(background)) {}

IdleLock::~IdleLock() { lock_password::wipe(lockedHash_); }

// Writes the hash and reads it back: the lock goes on only when the file holds it.
bool IdleLock::store(const std::string& password) {
  auto hashed = lock_password::hash(password);
  if (!hashed) return false;
  settings_.set(settings::keys::kIdleLockPassword, *hashed);
  if (settings_.get(settings::keys::kIdleLockPassword) != *hashed) return false;
  lockedHash_ = std::move(*hashed);
  return true;
}

void IdleLock::lock() {
  if (state_ != State::Dialog) return;
  const Secret entry(controls_.text(layout::kEntry));
  // Tested before the comparison: two empty entries are equal and would otherwise pass as a
  // password.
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
  // Set before the timer and the first turn are asked for, since keepInFront() returns at once in
  // any other state.
  state_ = State::Cover;
  controls_.removeFrame();
  controls_.setText(layout::kPrompt, kUnlockPromptText);
  // The cover reuses this entry for the unlock password, so it must start empty.
  controls_.setText(layout::kEntry, "");
  for (std::string_view name : {layout::kRepeat, layout::kRepeatPrompt, layout::kLock, layout::kCancel}) {
    controls_.setVisible(name, false);
  }
  controls_.setVisible(layout::kUnlock, true);
  controls_.setText(layout::kRepeat, "");  // the hidden repeat keeps no copy of the password
  controls_.setMasked(layout::kEntry);
  controls_.setText(layout::kStatus, kLockedText);
  controls_.startTimer(layout::kTimer, kCoverTickMs);
  controls_.keepInFrontAgainIn(0);  // the first turn makes the cover, once this handler has returned
}

void IdleLock::cancel() {
  if (state_ != State::Dialog) return;
  state_ = State::Closed;
  controls_.destroyWindow();
}

void IdleLock::unlock() {
  if (state_ != State::Cover || checking_) return;
  checking_ = true;
  // The work owns copies of the entry and the hash, so it never touches the lock.
  auto entry = std::make_shared<Secret>(controls_.text(layout::kEntry));
  // std::function needs a callable it can copy and Secret forbids copies, so the work shares both
  // by pointer; the last holder to go wipes them.
  auto hash = std::make_shared<Secret>(lockedHash_);
  auto match = std::make_shared<bool>(false);
  auto work = [entry, hash, match] { *match = lock_password::check(**entry, **hash) == lock_password::Verdict::Match; };
  auto done = [this, match] { unlockChecked(*match); };
  if (background_) {
    background_(std::move(work), std::move(done));
  } else {
    work();
    done();
  }
}

void IdleLock::unlockChecked(bool match) {
  // Cleared before the state test, so that after a wrong password the next press starts a new
  // check.
  checking_ = false;
  if (state_ != State::Cover) return;
  if (!match) {
    controls_.setText(layout::kStatus, kWrongPasswordText);
    return;
  }
  state_ = State::Closed;
  controls_.destroyWindow();
}

void IdleLock::keepInFront() {
  if (state_ != State::Cover) return;
  std::vector<WindowRect> screens = controls_.screens();
  // With screens A and B, the window itself takes A and only B gets a plain cover. An empty list
  // falls back to the window's own rectangle, which leaves it where it is.
  const WindowRect primary = screens.empty() ? controls_.rect() : screens.front();
  if (!screens.empty()) screens.erase(screens.begin());
  controls_.coverOtherScreens(screens);
  if (controls_.rect() != primary) controls_.setRect(primary);
  if (!controls_.isTopmost()) controls_.setTopmost();
  if (!controls_.holdInput()) controls_.keepInFrontAgainIn(kInputRetryMs);
}

}  // namespace qelvo::tools
