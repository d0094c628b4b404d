/*
 * Runs start-up in two halves: run() checks for another copy before the window shows, and
 * complete() adds the tray icon and hotkeys once it is in place. outcome_ and completed_ keep each
 * half to one pass.
 */
#include "shell/startup.h"

#include <cstdio>
#include <cstdlib>

#include "entry/single_instance.h"

namespace qelvo::shell {

Startup::Startup(platform::ProcessSnapshot& snapshot, platform::MessageBox& messages, StartupFrame& frame,
                 platform::GlobalHotkeys& hotkeys, effects::HotkeySlots& slots, platform::InstanceLock* lock)
    : snapshot_(snapshot), messages_(messages), frame_(frame), hotkeys_(hotkeys), slots_(slots), lock_(lock) {}

Startup::Outcome Startup::run() {
  if (outcome_ != Outcome::NotRun) return outcome_;
  const entry::InstanceCheck check = entry::checkInstances(snapshot_, lock_);
  instanceCount_ += check.instanceCount;
  if (check.refused) {
    // Set ahead of the message, so a run() call made while it is up returns Refused without
    // checking again.
    outcome_ = Outcome::Refused;
    messages_.showFor(kRefusalText, kRefusalTitle, kRefusalSeconds);
    return outcome_;
  }
  frame_.setOpacity(kBoardOpacity);
  outcome_ = Outcome::Running;
  return outcome_;
}

void Startup::complete() {
  if (outcome_ != Outcome::Running || completed_) return;
  completed_ = true;
  frame_.installTrayIcon(kTrayTooltip);
  slots_.registerAll(hotkeys_);
}

void endProcessNow(int code) {
  // _Exit runs no destructors and may leave stdio buffers unwritten, so they are flushed first.
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace qelvo::shell
