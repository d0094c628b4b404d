// The notepad's worker: its work runs away from the caller, one piece after the other in the
// order posted; finish() returns once all of it has run, and so does the worker's end.
#include "tools/note_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

TEST(NoteThread, RunsItsWorkInOrderAwayFromTheCallerAndFinishesIt) {
  std::mutex mutex;
  std::vector<int> ran;
  std::atomic<bool> elsewhere{true};
  const std::thread::id caller = std::this_thread::get_id();
  auto worker = std::make_unique<qelvo::tools::NoteThread>();
  for (int i = 0; i < 50; ++i) {
    worker->post([&, i] {
      if (i == 0) std::this_thread::sleep_for(std::chrono::milliseconds(30));  // the later ones wait
      if (std::this_thread::get_id() == caller) elsewhere = false;
      const std::lock_guard lock(mutex);
      ran.push_back(i);
    });
  }
  worker->finish();
  {
    const std::lock_guard lock(mutex);
    ASSERT_EQ(ran.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(ran[i], i);
  }
  EXPECT_TRUE(elsewhere);
  worker->finish();  // nothing left: returns at once

  // Work still waiting when the worker goes is run first.
  for (int i = 50; i < 60; ++i) {
    worker->post([&, i] {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      const std::lock_guard lock(mutex);
      ran.push_back(i);
    });
  }
  worker.reset();
  EXPECT_EQ(ran.size(), 60u);
  EXPECT_EQ(ran.back(), 59);
}

}  // namespace
