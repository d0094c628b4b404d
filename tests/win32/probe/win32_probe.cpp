// Drives one win32 back end at a time for the desktop-side tests (tests/win32/test_*.py),
// which hear, record and key it from outside Wine. Prints one result line per step.
//   win32_probe play <seconds>            a 440 Hz tone through the wave output
//   win32_probe record <seconds> <file>   the wave input's bytes, mono 16-bit 44.1 kHz
//   win32_probe hotkey <seconds>          F3 registered; a window to send it to; the ids seen
//   win32_probe volume <level>            the mixer's open result, then both channels set
//   win32_probe profile <file> <section> <key>
//                                         the value as the system's profile reader gives it
//                                         (GetPrivateProfileStringA), its bytes in hex
//   win32_probe resources <exe>           the icons in the file and its version strings (UTF-8)
//   win32_probe client <x> <y> <width> <height>
//                                         the client area, on the screen, of the shown top-level
//                                         window with this outer rectangle
#include <windows.h>
// After windows.h:
#include <shellapi.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/mixer_master_volume.h"
#include "platform/win32/wave_audio_input.h"
#include "platform/win32/wave_audio_output.h"
#include "platform/win32/win32_global_hotkeys.h"

using namespace qelvo::platform;

namespace {

int play(double seconds) {
  const PcmFormat format = pcmFormat(2, 44100, 16);
  WaveAudioOutputFactory outputs;
  auto output = outputs.open(format);
  if (!output) {
    std::printf("open failed\n");
    return 1;
  }
  const std::size_t frames = static_cast<std::size_t>(seconds * 44100);
  std::vector<std::int16_t> samples(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    const auto s =
        static_cast<std::int16_t>(12000 * std::sin(2 * std::numbers::pi * 440.0 * static_cast<double>(i) / 44100));
    samples[2 * i] = samples[2 * i + 1] = s;
  }
  const bool written = output->write(reinterpret_cast<const std::uint8_t*>(samples.data()), samples.size() * 2);
  output->drain();
  std::printf("played %d\n", written ? 1 : 0);
  return written ? 0 : 1;
}

int record(double seconds, const char* file) {
  const PcmFormat format = pcmFormat(1, 44100, 16);
  WaveAudioInputDevices inputs;
  std::printf("devices %d supports %d\n", inputs.count(), inputs.supports(format) ? 1 : 0);
  std::mutex mutex;
  std::vector<std::uint8_t> take;
  std::vector<std::uint8_t> storage[2] = {std::vector<std::uint8_t>(4096), std::vector<std::uint8_t>(4096)};
  InputBuffer buffers[2];
  bool stopping = false;
  std::unique_ptr<AudioInput> input;
  auto done = [&](InputBuffer& b) {
    std::lock_guard lock(mutex);
    take.insert(take.end(), b.data, b.data + b.recorded);
    if (!stopping) input->addBuffer(b);
  };
  input = inputs.open(format, done);
  if (!input) {
    std::printf("open failed\n");
    return 1;
  }
  for (int i = 0; i < 2; ++i) {
    buffers[i].data = storage[i].data();
    buffers[i].length = storage[i].size();
    input->addBuffer(buffers[i]);
  }
  input->start();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const std::int64_t position = input->position();
  {
    std::lock_guard lock(mutex);
    stopping = true;
  }
  input->stop();
  input->reset();
  std::printf("position %lld reset-position %lld\n", static_cast<long long>(position),
              static_cast<long long>(input->position()));
  input->close();
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(take.data()), static_cast<std::streamsize>(take.size()));
  std::printf("recorded %zu\n", take.size());
  return 0;
}

LRESULT CALLBACK plainWindow(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); }

int hotkey(double seconds) {
  Win32GlobalHotkeys hotkeys;
  std::vector<int> seen;
  hotkeys.setHandler([&seen](int id) { seen.push_back(id); });
  std::printf("registered %d\n", hotkeys.registerKey(33003, 114, 0) ? 1 : 0);
  // A window of this program that the key can be sent to.
  WNDCLASSW c{};
  c.lpfnWndProc = plainWindow;
  c.hInstance = GetModuleHandleW(nullptr);
  c.lpszClassName = L"QelvoProbeWindow";
  RegisterClassW(&c);
  HWND window = CreateWindowExW(0, c.lpszClassName, L"qelvo-hotkey-probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
                                200, 100, nullptr, nullptr, c.hInstance, nullptr);
  std::printf("ready %d\n", window ? 1 : 0);
  std::fflush(stdout);
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until && seen.empty()) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  for (const int id : seen) std::printf("hotkey %d\n", id);
  DestroyWindow(window);
  return seen.empty() ? 1 : 0;
}

int volume(unsigned level) {
  MixerMasterVolume mixer;
  std::printf("open %d\n", static_cast<int>(mixer.open(MasterLine::Speakers)));
  mixer.set(level, level);
  mixer.close(MasterControls::VolumeAndMute);
  std::printf("set %u\n", level);
  return 0;
}

// The arguments come in the ANSI code page, as the profile reader takes them.
int profile(const char* file, const char* section, const char* key) {
  char value[4096];
  const DWORD length = GetPrivateProfileStringA(section, key, "\x01missing", value, sizeof value, file);
  if (std::string(value, length) == "\x01missing") {
    std::printf("missing\n");
    return 1;
  }
  std::printf("value ");
  for (DWORD i = 0; i < length; ++i) std::printf("%02x", static_cast<unsigned char>(value[i]));
  std::printf("\n");
  return 0;
}

std::string utf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(size > 0 ? static_cast<std::size_t>(size - 1) : 0, '\0');
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  return out;
}

// The file's name comes from the UTF-16 command line (argv is in the ANSI code page).
int resources() {
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!args || count < 3) return 2;
  const wchar_t* file = args[2];
  std::printf("icons %u\n", ExtractIconExW(file, -1, nullptr, nullptr, 0));
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(file, &ignored);
  std::vector<unsigned char> info(size);
  if (size == 0 || !GetFileVersionInfoW(file, 0, size, info.data())) {
    std::printf("no version information\n");
    return 1;
  }
  for (const wchar_t* key : {L"ProductName", L"FileDescription", L"FileVersion", L"OriginalFilename"}) {
    const std::wstring path = std::wstring(L"\\StringFileInfo\\080404B0\\") + key;
    wchar_t* value = nullptr;
    UINT length = 0;
    if (VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) && value)
      std::printf("%s %s\n", utf8(key).c_str(), utf8(value).c_str());
  }
  LocalFree(args);
  return 0;
}

struct ClientSearch {
  RECT outer;
  HWND found = nullptr;
};

BOOL CALLBACK matchOuter(HWND window, LPARAM data) {
  auto& search = *reinterpret_cast<ClientSearch*>(data);
  RECT r;
  if (IsWindowVisible(window) && GetWindowRect(window, &r) && EqualRect(&r, &search.outer)) {
    search.found = window;
    return FALSE;
  }
  return TRUE;
}

int client(int x, int y, int width, int height) {
  ClientSearch search{{x, y, x + width, y + height}};
  EnumWindows(matchOuter, reinterpret_cast<LPARAM>(&search));
  RECT r;
  POINT origin{0, 0};
  if (!search.found || !GetClientRect(search.found, &r) || !ClientToScreen(search.found, &origin)) {
    std::printf("none\n");
    return 1;
  }
  std::printf("client %ld %ld %ld %ld\n", origin.x, origin.y, r.right, r.bottom);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  const std::string what = argc > 1 ? argv[1] : "";
  if (what == "play" && argc > 2) return play(std::atof(argv[2]));
  if (what == "record" && argc > 3) return record(std::atof(argv[2]), argv[3]);
  if (what == "hotkey" && argc > 2) return hotkey(std::atof(argv[2]));
  if (what == "volume" && argc > 2) return volume(static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)));
  if (what == "resources" && argc > 2) return resources();
  if (what == "client" && argc > 5)
    return client(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
  if (what == "profile" && argc > 4) return profile(argv[2], argv[3], argv[4]);
  std::fprintf(stderr, "usage: win32_probe play|record|hotkey|volume|profile|resources|client …\n");
  return 2;
}
