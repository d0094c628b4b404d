#pragma once
// The tray's switch "音效混入麦克风": the host's choice, remembered in the settings (section
// "混音", key "开启", "1" or "0"), and the virtual microphone made or removed to match it.
// The sound server is asked on a worker of its own, so a slow or stalled server never holds
// up the window; the outcome arrives through the callbacks, on that worker.
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "devices/virtual_microphone.h"
#include "settings/settings_store.h"

namespace qelvo::devices {

struct MixSwitchEvents {
  // Whether the virtual microphone is up now (what the switch shows).
  std::function<void(bool on)> stateChanged;
  // The sink the effects are to be played into as well: kMixSink while up, else empty.
  std::function<void(const std::string& sink)> mixSinkChanged;
  // Why the microphone could not be made (the switch shows off), for the maintainers' log.
  std::function<void(const std::string& why)> problem;
};

class MicrophoneMixSwitch {
 public:
  MicrophoneMixSwitch(VirtualMicrophone& microphone, settings::Store& settings, MixSwitchEvents events);
  // Waits for the worker; the modules stay as they are (stop() removes them).
  ~MicrophoneMixSwitch();
  MicrophoneMixSwitch(const MicrophoneMixSwitch&) = delete;
  MicrophoneMixSwitch& operator=(const MicrophoneMixSwitch&) = delete;

  // At the board's start: the modules a killed board left are removed, then the microphone is
  // made when the stored choice is on.
  void start();
  // The host's click: stores the choice and makes or removes the microphone.
  void set(bool on);
  // Checks that the modules are still there (a restarted server drops them); shows off if not.
  void verify();
  // The board has connected to the sound server (again): where the modules are gone (the
  // server restarted), they are made again if the host's choice is on, else the switch shows
  // off. Only after start(); any thread, never waits.
  void serverConnected();
  // The board ends: every module is removed before this returns.
  void stop();

  bool storedChoice();

 private:
  void post(std::function<void()> job);
  void run();
  void apply(bool on);
  void report(bool on);

  VirtualMicrophone& microphone_;
  settings::Store& settings_;
  MixSwitchEvents events_;
  std::mutex mutex_;
  std::deque<std::function<void()>> jobs_;  // guarded by mutex_, as are the flags
  bool ending_ = false;
  bool running_ = false;  // a worker is taking jobs
  std::atomic<bool> started_{false};
  std::atomic<bool> choice_{false};  // the host's choice, as stored
  std::thread worker_;
};

}  // namespace qelvo::devices
