/*
 * Loads, unloads and looks up things on the sound server by turning libpulse's asynchronous
 * requests into blocking calls. Each request builds a Session, which connects, and then starts one
 * operation whose callback fills a small reply struct on the caller's stack. The session drives
 * the loop until that reply is marked done, the connection fails or time runs out, and its
 * destructor disconnects. The connected handler takes another path: it is a listener on the
 * process's shared connection, added and removed under that connection's lock.
 */
#include "platform/pulse/pulse_modules.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>

#include <functional>

#include "platform/pulse/pulse_connection.h"
#include "platform/pulse/pulse_log.h"

namespace qelvo::platform {
namespace {

using Clock = std::chrono::steady_clock;

// One connection on a main loop of its own, driven by the calling thread until the deadline.
class Session {
 public:
  // The deadline is fixed before connecting, so connecting and the request share one budget: if
  // connecting takes 1500 ms of a 2000 ms timeout, about 500 ms remain for the answer. Each early
  // return leaves ready_ false, which callers see as a null context().
  explicit Session(std::chrono::milliseconds timeout) : deadline_(Clock::now() + timeout) {
    loop_ = pa_mainloop_new();
    if (!loop_) return;
    context_ = pa_context_new(pa_mainloop_get_api(loop_), "Qelvo音频助手");
    // PA_CONTEXT_NOAUTOSPAWN keeps libpulse from starting a server when none is running.
    if (!context_ || pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return;
    for (;;) {
      const pa_context_state_t state = pa_context_get_state(context_);
      if (state == PA_CONTEXT_READY) {
        ready_ = true;
        return;
      }
      // The connection only advances while the loop is driven, so a good but unready state takes
      // another step; a failed or terminated context ends the wait.
      if (!PA_CONTEXT_IS_GOOD(state) || !step()) return;
    }
  }

  // The context works through the loop's API, so it has to be released before the loop is freed.
  ~Session() {
    if (context_) {
      pa_context_disconnect(context_);
      pa_context_unref(context_);
    }
    if (loop_) pa_mainloop_free(loop_);
  }

  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  pa_context* context() const { return ready_ ? context_ : nullptr; }

  // Runs `operation` (started with callbacks that set *done) until it completes; false when
  // the connection failed or the deadline passed first.
  bool run(pa_operation* operation, const bool& done) {
    if (!operation) return false;
    while (!done && pa_operation_get_state(operation) == PA_OPERATION_RUNNING &&
           PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)) && step()) {
    }
    // The callback writes into a reply on the caller's stack. Cancelling an operation that is
    // still running keeps it from firing once that reply is gone.
    if (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) pa_operation_cancel(operation);
    pa_operation_unref(operation);
    return done;
  }

  const char* error() const { return context_ ? pa_strerror(pa_context_errno(context_)) : "no client"; }

 private:
  bool step() {
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline_ - Clock::now()).count();
    // pa_mainloop_prepare takes microseconds and reads a negative timeout as waiting without
    // limit, so an expired deadline has to stop here. The default 2000 ms gives at most 2,000,000,
    // which fits an int.
    if (left <= 0) return false;
    if (pa_mainloop_prepare(loop_, static_cast<int>(left)) < 0) return false;
    if (pa_mainloop_poll(loop_) < 0) return false;
    return pa_mainloop_dispatch(loop_) >= 0;
  }

  Clock::time_point deadline_;
  pa_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  bool ready_ = false;
};

// The index starts as PA_INVALID_INDEX, which is also what libpulse reports for a failed load, so
// one comparison covers both.
struct IndexReply {
  bool done = false;
  std::uint32_t index = PA_INVALID_INDEX;
};

struct SuccessReply {
  bool done = false;
  bool success = false;
};

struct ModuleList {
  bool done = false;
  std::string tag;
  std::vector<SoundServerModules::Module> modules;
};

// found tells a source that does not exist from one that exists but is not a monitor.
struct SourceReply {
  bool done = false;
  bool found = false;
  bool monitor = false;
};

struct ServerReply {
  bool done = false;
  std::string defaultSource;
};

}  // namespace

// Clearing the handler takes this object's listener off the shared connection, which others may
// keep alive.
PulseModules::~PulseModules() { setConnectedHandler({}); }

void PulseModules::setConnectedHandler(std::function<void()> handler) {
  if (!connection_) {
    // Clearing a handler that was never set must not bring up the shared connection.
    if (!handler) return;
    connection_ = pulse::PulseConnection::shared();
  }
  // Held across removal and addition, so the old listener is swapped for the new one under one
  // lock. A listener_ of 0 means none is registered.
  pulse::PulseConnection::Lock lock(*connection_);
  if (listener_) connection_->removeListener(listener_);
  listener_ = 0;
  if (handler) listener_ = connection_->addListener({std::move(handler), {}});
}

std::optional<std::uint32_t> PulseModules::load(const std::string& name, const std::string& argument) {
  Session session(timeout_);
  if (!session.context()) {
    qCInfo(pulse::lcPulse, "cannot load %s: no sound server (%s)", name.c_str(), session.error());
    return std::nullopt;
  }
  IndexReply reply;
  pa_operation* op = pa_context_load_module(
      session.context(), name.c_str(), argument.c_str(),
      [](pa_context*, std::uint32_t index, void* data) {
        auto* r = static_cast<IndexReply*>(data);
        r->index = index;
        r->done = true;
      },
      &reply);
  // A completed reply is not yet a success: a refused load also sets done, but with an invalid
  // index.
  if (!session.run(op, reply.done) || reply.index == PA_INVALID_INDEX) {
    qCInfo(pulse::lcPulse, "the sound server did not load %s %s: %s", name.c_str(), argument.c_str(), session.error());
    return std::nullopt;
  }
  return reply.index;
}

bool PulseModules::unload(std::uint32_t index) {
  Session session(timeout_);
  if (!session.context()) return false;
  SuccessReply reply;
  pa_operation* op = pa_context_unload_module(
      session.context(), index,
      [](pa_context*, int success, void* data) {
        auto* r = static_cast<SuccessReply*>(data);
        r->success = success != 0;
        r->done = true;
      },
      &reply);
  if (!session.run(op, reply.done)) return false;
  // A module that is no longer there has been unloaded already (by its own sink going, say).
  if (!reply.success && pa_context_errno(session.context()) != PA_ERR_NOENTITY) {
    qCInfo(pulse::lcPulse, "the sound server did not unload module %u: %s", index, session.error());
    return false;
  }
  return true;
}

std::optional<std::vector<SoundServerModules::Module>> PulseModules::listTagged(const std::string& tag) {
  Session session(timeout_);
  if (!session.context()) return std::nullopt;
  ModuleList list;
  list.tag = tag;
  pa_operation* op = pa_context_get_module_info_list(
      session.context(),
      [](pa_context*, const pa_module_info* info, int eol, void* data) {
        auto* l = static_cast<ModuleList*>(data);
        // The callback runs once per module with eol 0, then a last time with eol set; only that
        // last call completes the reply.
        if (eol != 0 || !info) {
          l->done = true;
          return;
        }
        // The module info belongs to libpulse and is valid only during the callback, so its
        // strings are copied. The tag may stand anywhere in the argument.
        const std::string argument = info->argument ? info->argument : "";
        if (argument.find(l->tag) != std::string::npos)
          l->modules.push_back({info->index, info->name ? info->name : "", argument});
      },
      &list);
  // nullopt means the answer did not complete, while an empty list means no module carried the
  // tag.
  if (!session.run(op, list.done)) return std::nullopt;
  return list.modules;
}

std::string PulseModules::defaultSource() {
  Session session(timeout_);
  if (!session.context()) return {};
  ServerReply reply;
  pa_operation* op = pa_context_get_server_info(
      session.context(),
      [](pa_context*, const pa_server_info* info, void* data) {
        auto* r = static_cast<ServerReply*>(data);
        if (info && info->default_source_name) r->defaultSource = info->default_source_name;
        r->done = true;
      },
      &reply);
  if (!session.run(op, reply.done)) return {};
  return reply.defaultSource;
}

std::optional<bool> PulseModules::isOutputMonitor(const std::string& source) {
  if (source.empty()) return std::nullopt;
  Session session(timeout_);
  if (!session.context()) return std::nullopt;
  SourceReply reply;
  pa_operation* op = pa_context_get_source_info_by_name(
      session.context(), source.c_str(),
      [](pa_context*, const pa_source_info* info, int eol, void* data) {
        auto* r = static_cast<SourceReply*>(data);
        if (eol != 0 || !info) {
          r->done = true;
          return;
        }
        r->found = true;
        // A source that is not the monitor of a sink carries PA_INVALID_INDEX here.
        r->monitor = info->monitor_of_sink != PA_INVALID_INDEX;
      },
      &reply);
  if (!session.run(op, reply.done) || !reply.found) return std::nullopt;
  return reply.monitor;
}

}  // namespace qelvo::platform
