// The floor of the click and hotkey benches: the simplest client that turns an X event into
// sound. Its playback streams are open (corked) before any event comes, with the board's
// buffer sizes; an event only writes the clip's first samples and uncorks, a stop corks and
// flushes. With "fresh", each play makes a stream of its own instead (the clip is written as
// the new stream asks for it) and a stop ends it; no keys are grabbed then.
//
//   bench_stream_floor X Y CLICK_CLIP KEY_CLIP [fresh]
//
// Maps a window titled "qelvo-stream-floor" at X,Y: button 1 released over it plays
// CLICK_CLIP (SFXnn), button 3 released stops it. F9 (grabbed on the root window) plays
// KEY_CLIP, F10 stops it. Prints "ready" once both streams are open.
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include <pulse/pulseaudio.h>

#include "assets/sound_assets.h"
#include "effects/wav_image.h"
#include "platform/pulse/playback_buffer.h"

namespace {

constexpr xcb_keysym_t kF9 = 0xffc6, kF10 = 0xffc7;

pa_threaded_mainloop* loop;
pa_context* context;
bool fresh = false;

bool connectStream(struct Clip& clip, pa_stream_flags_t flags);

struct Clip {
  std::span<const std::uint8_t> samples;
  pa_sample_spec spec{};
  pa_channel_map map{};
  pa_stream* stream = nullptr;
  std::size_t position = 0;
  bool playing = false;

  void feed() {  // loop lock held
    if (!playing) return;
    std::size_t room = pa_stream_writable_size(stream);
    const std::size_t n = std::min(room, samples.size() - position);
    if (n == 0) return;
    pa_stream_write(stream, samples.data() + position, n, nullptr, 0, PA_SEEK_RELATIVE);
    position += n;
  }
  void play() {
    pa_threaded_mainloop_lock(loop);
    position = 0;
    playing = true;
    if (fresh) {
      end();
      connectStream(*this, PA_STREAM_ADJUST_LATENCY);  // written from the write callback once ready
    } else {
      feed();
      pa_operation_unref(pa_stream_cork(stream, 0, nullptr, nullptr));
    }
    pa_threaded_mainloop_unlock(loop);
  }
  void stop() {
    pa_threaded_mainloop_lock(loop);
    playing = false;
    if (fresh) {
      end();
    } else {
      pa_operation_unref(pa_stream_cork(stream, 1, nullptr, nullptr));
      pa_operation_unref(pa_stream_flush(stream, nullptr, nullptr));
    }
    pa_threaded_mainloop_unlock(loop);
  }
  void end() {  // loop lock held
    if (!stream) return;
    pa_stream_set_write_callback(stream, nullptr, nullptr);
    pa_stream_disconnect(stream);
    pa_stream_unref(stream);
    stream = nullptr;
  }
};

void signalLoop(void*) { pa_threaded_mainloop_signal(loop, 0); }

bool connectStream(Clip& clip, pa_stream_flags_t flags) {
  clip.stream = pa_stream_new(context, "floor", &clip.spec, &clip.map);
  pa_stream_set_state_callback(
      clip.stream, [](pa_stream*, void*) { signalLoop(nullptr); }, nullptr);
  pa_stream_set_write_callback(
      clip.stream, [](pa_stream*, std::size_t, void* c) { static_cast<Clip*>(c)->feed(); }, &clip);
  pa_buffer_attr attr = qelvo::platform::pulse::playbackBufferAttr(clip.spec);
  return pa_stream_connect_playback(clip.stream, nullptr, &attr, flags, nullptr, nullptr) >= 0;
}

bool open(int number, Clip& clip) {
  const auto wav = qelvo::effects::parseWavImage(qelvo::assets::sound(number));
  if (!wav) return false;
  clip.samples = wav->samples;
  const auto& f = wav->format;
  clip.spec = {f.bitsPerSample == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE, f.samplesPerSecond,
               static_cast<std::uint8_t>(f.channels)};
  pa_channel_map_init_auto(&clip.map, clip.spec.channels, PA_CHANNEL_MAP_WAVEEX);
  if (fresh) return true;
  if (!connectStream(clip, static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED)))
    return false;
  while (pa_stream_get_state(clip.stream) != PA_STREAM_READY) {
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(clip.stream))) return false;
    pa_threaded_mainloop_wait(loop);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && !(argc == 6 && std::strcmp(argv[5], "fresh") == 0)) {
    std::fprintf(stderr, "usage: bench_stream_floor X Y CLICK_CLIP KEY_CLIP [fresh]\n");
    return 2;
  }
  fresh = argc == 6;
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) return 2;
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;

  loop = pa_threaded_mainloop_new();
  pa_threaded_mainloop_start(loop);
  pa_threaded_mainloop_lock(loop);
  context = pa_context_new(pa_threaded_mainloop_get_api(loop), "qelvo-bench-floor");
  pa_context_set_state_callback(
      context, [](pa_context*, void*) { signalLoop(nullptr); }, nullptr);
  pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
  while (pa_context_get_state(context) != PA_CONTEXT_READY) {
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) return 2;
    pa_threaded_mainloop_wait(loop);
  }
  Clip click, key;
  if (!open(std::atoi(argv[3]), click) || !open(std::atoi(argv[4]), key)) return 2;
  pa_threaded_mainloop_unlock(loop);

  const xcb_window_t window = xcb_generate_id(c);
  const std::uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, static_cast<std::int16_t>(std::atoi(argv[1])),
                    static_cast<std::int16_t>(std::atoi(argv[2])), 120, 80, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
  const char title[] = "qelvo-stream-floor";
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, sizeof title - 1, title);
  // Placed where asked, not where the window manager would put it.
  struct {
    std::uint32_t flags, pad[4], minW, minH, maxW, maxH, incW, incH, aspect[4], baseW, baseH, gravity;
  } hints{};
  hints.flags = 1 | 4;  // USPosition | PPosition
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18,
                      &hints);
  xcb_map_window(c, window);
  xcb_key_symbols_t* syms = xcb_key_symbols_alloc(c);
  const xcb_keycode_t f9 = *xcb_key_symbols_get_keycode(syms, kF9);
  const xcb_keycode_t f10 = *xcb_key_symbols_get_keycode(syms, kF10);
  for (xcb_keycode_t code : {f9, f10})
    if (!fresh) xcb_grab_key(c, 1, screen->root, 0, code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
  xcb_flush(c);
  std::printf("ready\n");
  std::fflush(stdout);

  while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
    switch (e->response_type & 0x7f) {
      case XCB_BUTTON_RELEASE: {
        auto* b = reinterpret_cast<xcb_button_release_event_t*>(e);
        if (b->detail == 1) click.play();
        if (b->detail == 3) click.stop();
        break;
      }
      case XCB_KEY_PRESS: {
        auto* k = reinterpret_cast<xcb_key_press_event_t*>(e);
        if (k->detail == f9) key.play();
        if (k->detail == f10) key.stop();
        break;
      }
      default: break;
    }
    std::free(e);
  }
  return 0;
}
