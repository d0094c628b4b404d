#include "devices/microphone_mix_switch.h"

namespace qelvo::devices {

MicrophoneMixSwitch::MicrophoneMixSwitch(VirtualMicrophone& microphone, settings::Store& settings,
                                         MixSwitchEvents events)
    : microphone_(microphone), settings_(settings), events_(std::move(events)) {}

MicrophoneMixSwitch::~MicrophoneMixSwitch() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
    jobs_.clear();
  }
  if (worker_.joinable()) worker_.join();
}

bool MicrophoneMixSwitch::storedChoice() { return settings_.get(settings::keys::kMicrophoneMix) == "1"; }

void MicrophoneMixSwitch::start() {
  const bool on = storedChoice();
  choice_.store(on);
  started_.store(true);
  post([this, on] {
    microphone_.removeLeftovers();
    if (on) apply(true);
  });
}

void MicrophoneMixSwitch::set(bool on) {
  settings_.set(settings::keys::kMicrophoneMix, on ? "1" : "0");
  choice_.store(on);
  post([this, on] { apply(on); });
}

void MicrophoneMixSwitch::verify() {
  post([this] {
    if (microphone_.built() && !microphone_.stillBuilt()) {
      if (events_.mixSinkChanged) events_.mixSinkChanged("");
      microphone_.tearDown();
      report(false);
    }
  });
}

void MicrophoneMixSwitch::serverConnected() {
  if (!started_.load()) return;  // start() makes what the choice asks for
  post([this] {
    if (microphone_.built()) {
      if (microphone_.stillBuilt()) return;
      // Gone with the server: nothing of the mix is there to be played into.
      if (events_.mixSinkChanged) events_.mixSinkChanged("");
      microphone_.forget();
      report(false);
    }
    if (choice_.load()) apply(true);
  });
}

void MicrophoneMixSwitch::stop() {
  {
    std::lock_guard lock(mutex_);
    jobs_.clear();  // what is queued no longer matters
    ending_ = true;
  }
  if (worker_.joinable()) worker_.join();
  // The worker is gone: the modules are removed here, on the calling thread.
  if (microphone_.built()) {
    microphone_.tearDown();
    if (events_.mixSinkChanged) events_.mixSinkChanged("");
  }
}

void MicrophoneMixSwitch::post(std::function<void()> job) {
  std::lock_guard lock(mutex_);
  if (ending_) return;
  jobs_.push_back(std::move(job));
  if (running_) return;
  // The last worker has finished (or there was none): a new one takes the queue.
  if (worker_.joinable()) worker_.join();
  running_ = true;
  worker_ = std::thread(&MicrophoneMixSwitch::run, this);
}

// Runs the queued jobs one after the other and ends when the queue is empty, so an idle
// switch keeps no thread.
void MicrophoneMixSwitch::run() {
  for (;;) {
    std::function<void()> job;
    {
      std::lock_guard lock(mutex_);
      if (jobs_.empty() || ending_) {
        running_ = false;
        return;
      }
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}

void MicrophoneMixSwitch::apply(bool on) {
  if (on == microphone_.built()) {
    report(on);
    return;
  }
  if (on) {
    const bool made = microphone_.build();
    if (made && events_.mixSinkChanged) events_.mixSinkChanged(kMixSink);
    if (!made && events_.problem) events_.problem(microphone_.problem());
    report(made);
  } else {
    if (events_.mixSinkChanged) events_.mixSinkChanged("");
    microphone_.tearDown();
    report(false);
  }
}

void MicrophoneMixSwitch::report(bool on) {
  if (events_.stateChanged) events_.stateChanged(on);
}

}  // namespace qelvo::devices
