#pragma once
// A sound system that does not answer until the test says so, as a stopped sound server
// would until its deadline: each name query blocks its caller.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>

#include "platform/output_devices.h"

namespace qelvo::fakes {

class StalledOutputDevices : public platform::OutputDevices {
 public:
  explicit StalledOutputDevices(std::string name) : name_(std::move(name)) {}
  ~StalledOutputDevices() override { answer(); }

  std::string firstDeviceName() override {
    ++calls;
    std::unique_lock<std::mutex> lock(mutex_);
    answered_.wait(lock, [this] { return open_; });
    return name_;
  }
  // From now on every query (waiting or new) gets its answer.
  void answer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      open_ = true;
    }
    answered_.notify_all();
  }
  std::atomic<int> calls{0};

 private:
  std::mutex mutex_;
  std::condition_variable answered_;
  bool open_ = false;
  std::string name_;
};

}  // namespace qelvo::fakes
