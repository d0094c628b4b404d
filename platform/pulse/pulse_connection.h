#pragma once
// The process's one connection to the sound server: a threaded main loop and a context that
// is made again whenever the server has gone away (restarted, or not there yet): at the next
// use, and once a second in the background until the server is back.

#include <chrono>
#include <functional>
#include <map>
#include <memory>

#include <pulse/context.h>
#include <pulse/thread-mainloop.h>

namespace qelvo::platform::pulse {

class PulseConnection {
 public:
  // Shared by every user in the process; made on first use.
  static std::shared_ptr<PulseConnection> shared();

  PulseConnection();
  ~PulseConnection();
  PulseConnection(const PulseConnection&) = delete;
  PulseConnection& operator=(const PulseConnection&) = delete;

  // Holds the main loop's lock; every call below needs it.
  class Lock {
   public:
    explicit Lock(PulseConnection& c);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

   private:
    PulseConnection& c_;
  };

  // A context that is ready, connecting first when there is none; nullptr when the loop
  // could not start, the server is missing or it did not answer before the deadline.
  pa_context* readyContext(std::chrono::steady_clock::time_point deadline);
  // The context when it is ready now, else nullptr; never waits and never connects.
  pa_context* context() const;

  // Streams of ours whose creation the server has not answered yet: counted up when one is
  // asked for, down when the server answers it (or it fails). A change wakes the waiters.
  void streamAsked() { ++unanswered_; }
  void streamAnswered();
  int unanswered() const { return unanswered_; }

  // Told on the loop's thread, lock held, and must not wait: `connected` each time a context
  // has become ready (the first time, and after the server was gone), `answered` after one of
  // our streams was answered. The number is for removeListener (lock held for both).
  struct Listener {
    std::function<void()> connected;
    std::function<void()> answered;
  };
  int addListener(Listener listener);
  void removeListener(int id);
  // Runs `job` on the loop's thread, lock held, after `delay` (lock held).
  void later(std::chrono::milliseconds delay, std::function<void()> job);

  // Sleeps until a callback signals or the deadline passes (lock held).
  void wait(std::chrono::steady_clock::time_point deadline);
  // Sleeps until a callback signals (lock held).
  void wait();
  // Wakes every waiter; called from the loop's callbacks only.
  void signal();

 private:
  static void onContextState(pa_context* c, void* self);
  static void onLater(pa_mainloop_api* api, pa_time_event* e, const struct timeval*, void* self);
  static void onReconnectTimer(pa_mainloop_api* api, pa_time_event* e, const struct timeval*, void* self);
  bool startConnecting();
  void dropContext();
  void scheduleReconnect();

  pa_threaded_mainloop* loop_ = nullptr;
  bool running_ = false;
  pa_context* context_ = nullptr;
  int unanswered_ = 0;
  pa_time_event* reconnect_ = nullptr;
  std::map<int, Listener> listeners_;
  std::map<pa_time_event*, std::function<void()>> later_;  // jobs waiting for their time
  int nextListener_ = 1;
};

}  // namespace qelvo::platform::pulse
