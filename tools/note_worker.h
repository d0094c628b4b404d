#pragma once
// Where the notepad does its slow work, reading a big note and building its document or
// storing it, so that its window and the board answer meanwhile: one piece after the other,
// in the order they were posted (a note read after a store reads what was stored).
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace qelvo::tools {

class NoteWorker {
 public:
  virtual ~NoteWorker() = default;
  // Runs `work` after everything posted before it.
  virtual void post(std::function<void()> work) = 0;
  // Returns once everything posted so far has run.
  virtual void finish() = 0;
};

// A thread of its own; going, it first runs what was posted.
class NoteThread : public NoteWorker {
 public:
  NoteThread();
  ~NoteThread() override;
  void post(std::function<void()> work) override;
  void finish() override;

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> queue_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace qelvo::tools
