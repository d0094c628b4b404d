/*
 * Runs posted work on one thread, with a single condition variable for both directions: post() and
 * the destructor wake run(), which wakes finish() after each piece.
 */
#include "tools/note_worker.h"

#include <utility>

namespace qelvo::tools {

NoteThread::NoteThread() : thread_([this] { run(); }) {}

NoteThread::~NoteThread() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void NoteThread::post(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
  }
  changed_.notify_all();
}

void NoteThread::finish() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void NoteThread::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and all done
    std::function<void()> work = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    lock.unlock();
    work();
    // Destroys what the work captured while the mutex is free and busy_ still set, so finish()
    // cannot return before that.
    work = nullptr;
    lock.lock();
    busy_ = false;
    changed_.notify_all();
  }
}

}  // namespace qelvo::tools
