#pragma once
// Work that may wait long (a sound server that does not answer) runs away from the GUI
// thread, and its result is handed back there.
#include <functional>

namespace qelvo::devices {

class BackgroundRunner {
 public:
  virtual ~BackgroundRunner() = default;
  // `work` runs on another thread; `done` runs afterwards on the thread that called run, unless
  // the runner is gone by then. Whatever `work` touches must outlive the runner.
  virtual void run(std::function<void()> work, std::function<void()> done) = 0;
};

// Runs both at once on the calling thread (for tests, and where nothing can wait long).
class InlineRunner : public BackgroundRunner {
 public:
  void run(std::function<void()> work, std::function<void()> done) override {
    work();
    done();
  }
};

}  // namespace qelvo::devices
