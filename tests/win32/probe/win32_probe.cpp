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
//   win32_probe tray                      every notification-area icon Wine has docked: its
//                                         icon window, rectangle and tooltip text (UTF-8)
//   win32_probe tray-click <icon window> left|double|right
//                                         the mouse messages a click on the docked icon sends
//                                         it, posted to it: Wine's icon window passes them on
//                                         to the program as the shell's callback messages
#include <windows.h>
// After windows.h:
#include <shellapi.h>

#include <commctrl.h>

#include <algorithm>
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

// Wine's X11 driver gives every docked icon a window of this class in its explorer process.
constexpr const wchar_t* kTrayIconClass = L"__winex11_tray_icon";

struct Owned {
  HWND owner;
  HWND found = nullptr;
};

BOOL CALLBACK matchTooltip(HWND window, LPARAM data) {
  auto& search = *reinterpret_cast<Owned*>(data);
  wchar_t name[64] = {};
  if (GetWindow(window, GW_OWNER) == search.owner && GetClassNameW(window, name, 64) &&
      lstrcmpiW(name, TOOLTIPS_CLASSW) == 0) {
    search.found = window;
    return FALSE;
  }
  return TRUE;
}

// The text of the icon's tooltip, asked of its tooltip control in the process that owns it:
// the control writes it into memory of that process.
std::string tooltipOf(HWND icon) {
  Owned search{icon};
  EnumWindows(matchTooltip, reinterpret_cast<LPARAM>(&search));
  if (!search.found) return "";
  DWORD pid = 0;
  GetWindowThreadProcessId(search.found, &pid);
  const HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (!process) return "";
  constexpr std::size_t kChars = 1024;
  std::string text;
  auto* remote = static_cast<char*>(
      VirtualAllocEx(process, nullptr, sizeof(TTTOOLINFOW) + kChars * sizeof(wchar_t), MEM_COMMIT, PAGE_READWRITE));
  if (remote) {
    TTTOOLINFOW info{};
    info.cbSize = sizeof info;
    info.hwnd = icon;
    info.uId = reinterpret_cast<UINT_PTR>(icon);
    info.lpszText = reinterpret_cast<wchar_t*>(remote + sizeof info);
    std::vector<wchar_t> buffer(kChars + 1, L'\0');
    DWORD_PTR ignored = 0;
    if (WriteProcessMemory(process, remote, &info, sizeof info, nullptr) &&
        WriteProcessMemory(process, info.lpszText, buffer.data(), sizeof(wchar_t), nullptr) &&
        SendMessageTimeoutW(search.found, TTM_GETTEXTW, kChars, reinterpret_cast<LPARAM>(remote), SMTO_ABORTIFHUNG,
                            5000, &ignored) &&
        ReadProcessMemory(process, info.lpszText, buffer.data(), kChars * sizeof(wchar_t), nullptr))
      text = utf8(buffer.data());
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  }
  CloseHandle(process);
  return text;
}

bool isTrayIcon(HWND window) {
  wchar_t name[64] = {};
  return GetClassNameW(window, name, 64) && lstrcmpW(name, kTrayIconClass) == 0;
}

BOOL CALLBACK collectTrayIcon(HWND window, LPARAM data) {
  auto& icons = *reinterpret_cast<std::vector<HWND>*>(data);
  if (isTrayIcon(window) && std::find(icons.begin(), icons.end(), window) == icons.end()) icons.push_back(window);
  return TRUE;
}

// The icon windows sit inside the tray host's window, which Wine shows as windows of its own.
BOOL CALLBACK collectTrayIcons(HWND window, LPARAM data) {
  collectTrayIcon(window, data);
  EnumChildWindows(window, collectTrayIcon, data);
  return TRUE;
}

int tray() {
  std::vector<HWND> icons;
  EnumWindows(collectTrayIcons, reinterpret_cast<LPARAM>(&icons));
  for (HWND icon : icons) {
    RECT r{};
    GetWindowRect(icon, &r);
    std::printf("icon %llx %ld %ld %ld %ld %s\n", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(icon)),
                r.left, r.top, r.right - r.left, r.bottom - r.top, tooltipOf(icon).c_str());
  }
  std::printf("icons %zu\n", icons.size());
  return 0;
}

HWND windowOf(const char* hex) {
  return reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::strtoull(hex, nullptr, 16)));
}

int trayClick(const char* window, const std::string& kind) {
  const HWND icon = windowOf(window);
  RECT r{};
  if (!IsWindow(icon) || !GetClientRect(icon, &r)) {
    std::printf("no icon window\n");
    return 1;
  }
  const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
  std::vector<std::pair<UINT, WPARAM>> messages;
  if (kind == "left") {
    messages = {{WM_LBUTTONDOWN, MK_LBUTTON}, {WM_LBUTTONUP, 0}};
  } else if (kind == "double") {
    messages = {{WM_LBUTTONDOWN, MK_LBUTTON}, {WM_LBUTTONUP, 0}, {WM_LBUTTONDBLCLK, MK_LBUTTON}, {WM_LBUTTONUP, 0}};
  } else if (kind == "right") {
    messages = {{WM_RBUTTONDOWN, MK_RBUTTON}, {WM_RBUTTONUP, 0}};
  } else {
    return 2;
  }
  for (const auto& [message, keys] : messages)
    if (!PostMessageW(icon, message, keys, at)) {
      std::printf("not posted\n");
      return 1;
    }
  std::printf("posted %zu\n", messages.size());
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
  if (what == "tray") return tray();
  if (what == "tray-click" && argc > 3) return trayClick(argv[2], argv[3]);
  std::fprintf(stderr, "usage: win32_probe play|record|hotkey|volume|profile|resources|client|tray|tray-click …\n");
  return 2;
}
