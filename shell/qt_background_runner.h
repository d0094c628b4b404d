#pragma once
// Background work on a thread of its own, handed back to the GUI thread through its event loop.
#include <QObject>
#include <QThreadPool>

#include "devices/background_runner.h"

namespace qelvo::shell {

class QtBackgroundRunner : public devices::BackgroundRunner {
 public:
  QtBackgroundRunner();
  // Waits for work still running; results that have not been handed back are dropped.
  ~QtBackgroundRunner() override;

  void run(std::function<void()> work, std::function<void()> done) override;

 private:
  QObject receiver_;  // lives on the GUI thread; `done` runs as its queued call
  QThreadPool pool_;
};

}  // namespace qelvo::shell
