/*
 * Runs a threaded main loop with one context on it, which code on other threads uses under the
 * loop's lock. A context is made in two ways: readyContext starts one for a caller and waits for
 * it up to a deadline, and a timer on the loop starts one again after a failure. Both go through
 * startConnecting, and onContextState reports how the attempt went. The loop's callbacks hold the
 * lock while they change the shared state and signal; a sleeper in wait then has to check its own
 * condition again.
 */
#include "platform/pulse/pulse_connection.h"

#include <mutex>

#include <pulse/error.h>
#include <pulse/mainloop-api.h>
#include <pulse/timeval.h>

#include "platform/pulse/pulse_log.h"

namespace qelvo::platform::pulse {
namespace {

constexpr char kClientName[] = "Qelvo";
// How often a server that has gone is looked for again in the background.
constexpr pa_usec_t kReconnectUs = 1'000'000;

// Lives on the stack of the deadline wait(), which must not return while the event could still
// fire. `fired` tells it whether the event has been freed already.
struct Timer {
  PulseConnection* connection;
  bool fired = false;
};

void onTimer(pa_mainloop_api* api, pa_time_event* e, const struct timeval*, void* userdata) {
  auto* timer = static_cast<Timer*>(userdata);
  timer->fired = true;
  api->time_free(e);
  timer->connection->signal();
}

}  // namespace

// Only a weak pointer is kept, so the connection ends with its last user and the next call makes a
// new one. The mutex keeps two threads from making one each.
std::shared_ptr<PulseConnection> PulseConnection::shared() {
  static std::mutex mutex;
  static std::weak_ptr<PulseConnection> instance;
  std::lock_guard lock(mutex);
  auto c = instance.lock();
  if (!c) {
    c = std::make_shared<PulseConnection>();
    instance = c;
  }
  return c;
}

// If the loop's thread does not start, running_ stays false: Lock, wait and later then do nothing,
// and readyContext returns nullptr.
PulseConnection::PulseConnection() {
  loop_ = pa_threaded_mainloop_new();
  if (loop_ && pa_threaded_mainloop_start(loop_) == 0) running_ = true;
  if (running_) {
    // Connect ahead of the first use, without waiting, so the first clip starts sooner.
    Lock lock(*this);
    if (!startConnecting()) scheduleReconnect();
  }
}

PulseConnection::~PulseConnection() {
  if (!loop_) return;
  if (running_) {
    pa_threaded_mainloop_lock(loop_);
    // Listeners go first: dropping the context can end streams whose creation is still unanswered,
    // and their callbacks would reach the listeners through streamAnswered.
    listeners_.clear();
    for (const auto& [event, job] : later_) pa_threaded_mainloop_get_api(loop_)->time_free(event);
    later_.clear();
    if (reconnect_) pa_threaded_mainloop_get_api(loop_)->time_free(reconnect_);
    reconnect_ = nullptr;
    dropContext();
    // Unlocked before the stop, which waits for the loop's thread to end; that thread needs the
    // lock to get there.
    pa_threaded_mainloop_unlock(loop_);
    pa_threaded_mainloop_stop(loop_);
  }
  pa_threaded_mainloop_free(loop_);
}

PulseConnection::Lock::Lock(PulseConnection& c) : c_(c) {
  if (c_.running_) pa_threaded_mainloop_lock(c_.loop_);
}

PulseConnection::Lock::~Lock() {
  if (c_.running_) pa_threaded_mainloop_unlock(c_.loop_);
}

void PulseConnection::dropContext() {
  if (!context_) return;
  // Detached first, or the disconnect would report a terminated context to onContextState, which
  // would schedule a reconnect.
  pa_context_set_state_callback(context_, nullptr, nullptr);
  pa_context_disconnect(context_);
  pa_context_unref(context_);
  context_ = nullptr;
}

void PulseConnection::onContextState(pa_context* c, void* self) {
  auto* connection = static_cast<PulseConnection*>(self);
  switch (pa_context_get_state(c)) {
    case PA_CONTEXT_READY: {
      // A copy: a listener may add or remove listeners.
      const auto listeners = connection->listeners_;
      for (const auto& [id, l] : listeners)
        if (l.connected) l.connected();
      break;
    }
    // The dead context stays in context_ for now; the timer or the next readyContext call drops
    // it.
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED: connection->scheduleReconnect(); break;
    default: break;
  }
  connection->signal();
}

void PulseConnection::scheduleReconnect() {
  // A set reconnect_ means a timer is pending, so several failures in a row still lead to one
  // attempt.
  if (reconnect_ || !running_) return;
  struct timeval tv;
  pa_gettimeofday(&tv);
  pa_timeval_add(&tv, kReconnectUs);
  pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
  reconnect_ = api->time_new(api, &tv, &PulseConnection::onReconnectTimer, this);
}

void PulseConnection::onReconnectTimer(pa_mainloop_api* api, pa_time_event* e, const struct timeval*, void* self) {
  auto* connection = static_cast<PulseConnection*>(self);
  api->time_free(e);
  // Cleared before scheduleReconnect can be called below, which does nothing while it is set.
  connection->reconnect_ = nullptr;
  // A use may have connected again meanwhile.
  if (connection->context_ && PA_CONTEXT_IS_GOOD(pa_context_get_state(connection->context_))) return;
  connection->dropContext();
  // An attempt that starts but fails afterwards is scheduled again by onContextState.
  if (!connection->startConnecting()) connection->scheduleReconnect();
}

void PulseConnection::later(std::chrono::milliseconds delay, std::function<void()> job) {
  if (!running_) return;
  struct timeval tv;
  pa_gettimeofday(&tv);
  pa_timeval_add(&tv, static_cast<pa_usec_t>(delay.count()) * 1000);
  pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
  // The event is the job's key, by which onLater finds it and the destructor frees those still
  // pending. Without an event the job is dropped.
  if (pa_time_event* e = api->time_new(api, &tv, &PulseConnection::onLater, this)) later_[e] = std::move(job);
}

void PulseConnection::onLater(pa_mainloop_api* api, pa_time_event* e, const struct timeval*, void* self) {
  auto* connection = static_cast<PulseConnection*>(self);
  api->time_free(e);
  const auto it = connection->later_.find(e);
  if (it == connection->later_.end()) return;
  // Moved out and erased before it runs, so the job may call later() itself.
  std::function<void()> job = std::move(it->second);
  connection->later_.erase(it);
  if (job) job();
}

// Numbers start at 1, which leaves 0 free to mean "no listener". One added while the context is
// already ready is not told `connected` until the next time.
int PulseConnection::addListener(Listener listener) {
  const int id = nextListener_++;
  listeners_.emplace(id, std::move(listener));
  return id;
}

void PulseConnection::removeListener(int id) { listeners_.erase(id); }

// Only starts the attempt; the outcome arrives in onContextState. context_ must be empty on entry,
// and it is set only when the attempt has started.
bool PulseConnection::startConnecting() {
  pa_context* c = pa_context_new(pa_threaded_mainloop_get_api(loop_), kClientName);
  if (!c) return false;
  pa_context_set_state_callback(c, &PulseConnection::onContextState, this);
  // No autospawn: a missing server fails at once instead of after a start attempt.
  if (pa_context_connect(c, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    qCInfo(lcPulse, "cannot reach the sound server: %s", pa_strerror(pa_context_errno(c)));
    pa_context_set_state_callback(c, nullptr, nullptr);
    pa_context_unref(c);
    return false;
  }
  context_ = c;
  return true;
}

// Makes at most one attempt per call. With a failed context left from before, the first pass drops
// it, the second starts a new one, and if that fails too the call returns nullptr.
pa_context* PulseConnection::readyContext(std::chrono::steady_clock::time_point deadline) {
  if (!running_) return nullptr;
  bool attempted = false;
  for (;;) {
    if (!context_) {
      if (attempted) return nullptr;
      if (!startConnecting()) {
        scheduleReconnect();
        return nullptr;
      }
      attempted = true;
    }
    switch (pa_context_get_state(context_)) {
      case PA_CONTEXT_READY: return context_;
      case PA_CONTEXT_FAILED:
      case PA_CONTEXT_TERMINATED:
        // Gone (or never there): one fresh attempt per call, so a server that restarted
        // or has appeared since is found again.
        qCInfo(lcPulse, "sound server connection lost or refused: %s", pa_strerror(pa_context_errno(context_)));
        dropContext();
        if (attempted) return nullptr;
        break;
      default:
        if (std::chrono::steady_clock::now() >= deadline) {
          qCInfo(lcPulse, "the sound server did not answer in time");
          return nullptr;
        }
        wait(deadline);
        break;
    }
  }
}

pa_context* PulseConnection::context() const {
  return context_ && pa_context_get_state(context_) == PA_CONTEXT_READY ? context_ : nullptr;
}

void PulseConnection::streamAnswered() {
  // Lowered before the listeners run, so that one of them can use the freed turn at once: with a
  // limit of 2, the count is 1 by the time a waiting stream is tried.
  if (unanswered_ > 0) --unanswered_;
  const auto listeners = listeners_;
  for (const auto& [id, l] : listeners)
    if (l.answered) l.answered();
  signal();
}

void PulseConnection::wait() {
  if (running_) pa_threaded_mainloop_wait(loop_);
}

void PulseConnection::wait(std::chrono::steady_clock::time_point deadline) {
  if (!running_) return;
  const auto left = deadline - std::chrono::steady_clock::now();
  if (left <= std::chrono::steady_clock::duration::zero()) return;
  struct timeval tv;
  pa_gettimeofday(&tv);
  // The cast cuts off part of a microsecond, so one is added to keep the timer from firing early:
  // 1500 ns left gives 1 + 1 = 2 µs.
  pa_timeval_add(&tv, static_cast<pa_usec_t>(std::chrono::duration_cast<std::chrono::microseconds>(left).count() + 1));
  pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
  Timer timer{this};
  pa_time_event* event = api->time_new(api, &tv, &onTimer, &timer);
  pa_threaded_mainloop_wait(loop_);
  // A timer that fired has freed itself; one that did not must not fire later.
  if (event && !timer.fired) api->time_free(event);
}

// Only the loop's callbacks call this, so the loop is running.
void PulseConnection::signal() { pa_threaded_mainloop_signal(loop_, 0); }

}  // namespace qelvo::platform::pulse
