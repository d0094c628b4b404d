#pragma once
// The notepad's worker on the test's own thread: work runs when posted, or, while `hold` is
// set, waits until run() (or the notepad's finish()).
#include <deque>
#include <functional>
#include <utility>

#include "tools/note_worker.h"

namespace qelvo::fakes {

class HeldNoteWork : public tools::NoteWorker {
 public:
  void post(std::function<void()> work) override {
    waiting.push_back(std::move(work));
    if (!hold) run();
  }
  void finish() override { run(); }
  void run() {
    while (!waiting.empty()) {
      std::function<void()> work = std::move(waiting.front());
      waiting.pop_front();
      work();
    }
  }

  bool hold = false;
  std::deque<std::function<void()>> waiting;
};

}  // namespace qelvo::fakes
