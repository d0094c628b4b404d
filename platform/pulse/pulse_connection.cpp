#include "platform/pulse/pulse_connection.h"

#include <mutex>

#include <pulse/error.h>
#include <pulse/mainloop-api.h>
#include <pulse/timeval.h>

#include "platform/pulse/pulse_log.h"

namespace qelvo::platform::pulse {
namespace {

constexpr char kClientName[] = "Qelvo";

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

PulseConnection::PulseConnection() {
  loop_ = pa_threaded_mainloop_new();
  if (loop_ && pa_threaded_mainloop_start(loop_) == 0) running_ = true;
  if (running_) {
    // Connect ahead of the first use, without waiting, so the first clip starts sooner.
    Lock lock(*this);
    startConnecting();
  }
}

PulseConnection::~PulseConnection() {
  if (!loop_) return;
  if (running_) {
    pa_threaded_mainloop_lock(loop_);
    dropContext();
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
  pa_context_set_state_callback(context_, nullptr, nullptr);
  pa_context_disconnect(context_);
  pa_context_unref(context_);
  context_ = nullptr;
}

void PulseConnection::onContextState(pa_context*, void* self) { static_cast<PulseConnection*>(self)->signal(); }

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

pa_context* PulseConnection::readyContext(std::chrono::steady_clock::time_point deadline) {
  if (!running_) return nullptr;
  bool attempted = false;
  for (;;) {
    if (!context_) {
      if (attempted || !startConnecting()) return nullptr;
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
  if (unanswered_ > 0) --unanswered_;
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
