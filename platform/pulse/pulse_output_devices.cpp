/*
 * Asks the sound server for its sinks and returns a display name for the first one, blocking until
 * the list ends or the timeout passes. One function owns the loop, context and operation, and the
 * callback passes its result back through a SinkQuery on that function's stack. Failures along the
 * way fall through to a common cleanup, and an empty string is returned when no sink was seen.
 */
#include "platform/pulse/pulse_output_devices.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>

#include "platform/device_name.h"
#include "platform/pulse/pulse_log.h"

namespace qelvo::platform {
namespace {

struct SinkQuery {
  bool done = false;
  bool found = false;
  std::string name;
};

void onSink(pa_context*, const pa_sink_info* info, int eol, void* userdata) {
  auto* query = static_cast<SinkQuery*>(userdata);
  if (eol != 0 || info == nullptr) {
    query->done = true;
    return;
  }
  // Later sinks are ignored, but the query is not done until the end-of-list call arrives.
  if (query->found) return;
  query->found = true;
  // The name stands in when a sink has no description.
  const char* text = info->description != nullptr ? info->description : info->name;
  query->name = firstCharacters(text != nullptr ? text : "", kDeviceNameCharacters);
}

}  // namespace

std::string PulseOutputDevices::firstDeviceName() {
  using Clock = std::chrono::steady_clock;
  // Taken before connecting, so connecting and listing share the one timeout.
  const Clock::time_point deadline = Clock::now() + timeout_;
  pa_mainloop* loop = pa_mainloop_new();
  if (loop == nullptr) return {};
  pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "Qelvo音频助手");
  SinkQuery query;
  pa_operation* operation = nullptr;

  // Runs the loop once, waiting at most until the deadline; false when time is up or the
  // loop failed.
  auto step = [&]() {
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count();
    // A negative timeout would make the loop wait without limit, so time that has run out is
    // caught first.
    if (left <= 0) return false;
    if (pa_mainloop_prepare(loop, static_cast<int>(left)) < 0) return false;
    if (pa_mainloop_poll(loop) < 0) return false;
    return pa_mainloop_dispatch(loop) >= 0;
  };

  if (context != nullptr && pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
    bool ready = false;
    for (;;) {
      const pa_context_state_t state = pa_context_get_state(context);
      if (state == PA_CONTEXT_READY) {
        ready = true;
        break;
      }
      if (!PA_CONTEXT_IS_GOOD(state) || !step()) break;
    }
    if (ready) operation = pa_context_get_sink_info_list(context, onSink, &query);
    while (operation != nullptr && !query.done && pa_operation_get_state(operation) == PA_OPERATION_RUNNING &&
           PA_CONTEXT_IS_GOOD(pa_context_get_state(context)) && step()) {
    }
  }

  if (operation != nullptr) {
    // Cancelled while query still exists, because the callback writes through a pointer to it.
    if (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) pa_operation_cancel(operation);
    pa_operation_unref(operation);
  }
  if (context != nullptr) {
    pa_context_disconnect(context);
    pa_context_unref(context);
  }
  // Freed last, since the operation and context run on this loop.
  pa_mainloop_free(loop);
  if (!query.found)
    qCInfo(pulse::lcPulse, query.done ? "the sound server lists no output device"
                                      : "no device list from the sound server (missing, refused or timed out)");
  // A first sink that arrived before the deadline counts even if the end of the list did not.
  return query.found ? query.name : std::string();
}

}  // namespace qelvo::platform
