#pragma once
// A background runner whose jobs wait until the test lets them run, one at a time.
#include <deque>
#include <functional>
#include <utility>

#include "devices/background_runner.h"

namespace qelvo::fakes {

class ManualRunner : public devices::BackgroundRunner {
 public:
  void run(std::function<void()> work, std::function<void()> done) override {
    jobs_.emplace_back(std::move(work), std::move(done));
  }
  std::size_t waiting() const { return jobs_.size(); }
  // Runs the oldest job's work and then its result, as the GUI thread would get it.
  void finishOne() {
    auto job = std::move(jobs_.front());
    jobs_.pop_front();
    job.first();
    job.second();
  }

 private:
  std::deque<std::pair<std::function<void()>, std::function<void()>>> jobs_;
};

}  // namespace qelvo::fakes
