// The board's figures against their floors, from one interleaved run in the test desktop:
//
//   click → heard     a click on 常用鼓点1 (SFX24)       floor: a client with its stream open
//   F2 → heard        the hotkey F2 (SFX03)              floor: the same client, key F9
//   stop → silent     a click on 停止播放1 / F6           floor: the same client, cork + flush
//   start-up          spawn to the window mapped         floor: a bare Qt window, and the same
//                                                        window with one Chinese label
//   memory, threads   2 s after the window was mapped    floor: the bare Qt window
//   CPU, wake-ups     while SFX24 loops                  floor: paplay of the same clip
//   at rest           after a clip was played, idle      floor: the bare Qt window
//   at rest, 30 s     with a tray host, then without     floor: the bare Qt window, same 30 s
//   recorder          open, and recording (default       floor: parec of the monitor's format;
//                     format), CPU and wake-ups          and two parec, the take's and the monitor's
//   recorder memory   over an hour's take from a fast source (bench_recorder_memory)
//
// Every event is sent by this process (XTEST) and dated here just before it leaves; the sink's
// monitor is recorded from the start, and sound is dated by when the monitor delivered it (a
// bound it cannot have been rendered after). A sound dated before the event that caused it
// fails the bench.
//
//   tests/desktop-session build/bench/bench_board [rounds] [startup,latency,cpu,rest,recorder]
// (the second argument picks parts of the run; all of them by default)
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "assets/sound_assets.h"
#include "effects/wav_image.h"
#include "tests/bench/clip_onset.h"
#include "tests/bench/monitor_tap.h"
#include "tests/bench/xtest_sender.h"

namespace fs = std::filesystem;
using qelvo::bench::clipFirstLoud;
using qelvo::bench::MonitorTap;
using qelvo::bench::monotonicSeconds;
using qelvo::bench::X;

namespace {

const char* const kBoardName = "Qelvo音频助手";
// The libraries the board needs beyond the bare window's (each brings its own dependencies).
const char* const kBoardLibraries = "LD_PRELOAD=libpulse.so.0 libsodium.so.23 libxcb-keysyms.so.1 libxcb-xinerama.so.0";
const char* const kBoardTitle = "Qelvo音频助手（McQelvo个人定制版，样品）";
const char* const kBareTitle = "qelvo-bare-window";
const char* const kRecorderName = "Qelvo音频录音软件";
const char* const kRecorderTitle = "Qelvo音频录音软件";
constexpr int kRecordButton[] = {33, 260};  // 录音按钮, in the recorder's client area
// Centres of controls in the board's client area.
constexpr int kDrum1[] = {33, 68};       // 常用鼓点1: SFX24, looped
constexpr int kStopAll1[] = {308, 113};  // 停止播放1
constexpr xcb_keysym_t kF2 = 0xffbf, kF6 = 0xffc3, kF9 = 0xffc6, kF10 = 0xffc7;
constexpr int kFloorX = 700, kFloorY = 200, kFreshFloorX = 900;

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "bench_board: BROKEN: %s\n", why.c_str());
  std::fflush(stderr);
  std::_Exit(3);
}

void sleepFor(double s) { MonitorTap::sleep(s); }

// ------------------------------------------------------------------ figures

struct Series {
  std::vector<double> values;
  void add(double v) { values.push_back(v); }
  double median() const {
    auto v = values;
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
  }
  double worst() const { return values.empty() ? 0 : *std::max_element(values.begin(), values.end()); }
};

struct Row {
  std::string figure, unit;
  Series board, floor;
  std::string floorName;
};

std::string fmt(double v) {
  char b[32];
  std::snprintf(b, sizeof b, v >= 100 ? "%.0f" : v >= 10 ? "%.1f" : "%.2f", v);
  return b;
}

void printRows(const std::vector<Row>& rows) {
  std::printf("\n%-34s %-24s %-24s %-6s  %s\n", "figure (median / worst)", "board", "floor", "ratio", "floor is");
  for (const auto& r : rows) {
    const double fm = r.floor.median();
    const std::string ratio = fm > 0 ? fmt(r.board.median() / fm) : "-";
    std::printf("%-34s %-24s %-24s %-6s  %s (n=%zu/%zu)\n", r.figure.c_str(),
                (fmt(r.board.median()) + " / " + fmt(r.board.worst()) + " " + r.unit).c_str(),
                (fmt(fm) + " / " + fmt(r.floor.worst()) + " " + r.unit).c_str(), ratio.c_str(), r.floorName.c_str(),
                r.board.values.size(), r.floor.values.size());
  }
}

// ------------------------------------------------------------------ processes

struct ProcStatus {
  double rssMiB = 0, anonMiB = 0;
  int threads = 0;
};

ProcStatus procStatus(pid_t pid) {
  ProcStatus s;
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmRSS:", 0) == 0) s.rssMiB = std::atof(line.c_str() + 6) / 1024;
    if (line.rfind("RssAnon:", 0) == 0) s.anonMiB = std::atof(line.c_str() + 8) / 1024;
    if (line.rfind("Threads:", 0) == 0) s.threads = std::atoi(line.c_str() + 8);
  }
  return s;
}

// CPU time (s) and times scheduled in, summed over the process's threads.
struct Sched {
  double cpu = 0;
  long runs = 0;
};

Sched sched(pid_t pid) {
  Sched s;
  std::error_code ec;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream in(task.path() / "schedstat");
    double ns = 0, delay = 0;
    long runs = 0;
    if (in >> ns >> delay >> runs) {
      s.cpu += ns / 1e9;
      s.runs += runs;
    }
  }
  return s;
}

// Percent of one core and wake-ups per second over the next `seconds`.
std::pair<double, double> load(pid_t pid, double seconds) {
  const Sched a = sched(pid);
  const double t0 = monotonicSeconds();
  sleepFor(seconds);
  const Sched b = sched(pid);
  const double dt = monotonicSeconds() - t0;
  return {(b.cpu - a.cpu) / dt * 100, static_cast<double>(b.runs - a.runs) / dt};
}

// The same over one window for several processes at once (each summed over its threads).
std::vector<std::pair<double, double>> loadTogether(const std::vector<std::vector<pid_t>>& groups, double seconds) {
  std::vector<Sched> before;
  for (const auto& g : groups) {
    Sched sum;
    for (pid_t p : g) {
      const Sched one = sched(p);
      sum.cpu += one.cpu;
      sum.runs += one.runs;
    }
    before.push_back(sum);
  }
  const double t0 = monotonicSeconds();
  sleepFor(seconds);
  const double dt = monotonicSeconds() - t0;
  std::vector<std::pair<double, double>> out;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    Sched sum;
    for (pid_t p : groups[i]) {
      const Sched one = sched(p);
      sum.cpu += one.cpu;
      sum.runs += one.runs;
    }
    out.push_back({(sum.cpu - before[i].cpu) / dt * 100, static_cast<double>(sum.runs - before[i].runs) / dt});
  }
  return out;
}

pid_t spawn(const std::vector<std::string>& argv, const std::string& cwd, int* stdoutFd = nullptr,
            const std::vector<std::string>& env = {}, const std::string& log = {}) {
  int pipeFds[2] = {-1, -1};
  if (stdoutFd && pipe(pipeFds) != 0) fail("pipe");
  const pid_t pid = fork();
  if (pid == 0) {
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
    for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
    if (stdoutFd) dup2(pipeFds[1], 1);
    const int null = open("/dev/null", O_WRONLY);
    const int out = log.empty() ? null : open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int in = open("/dev/zero", O_RDONLY);  // pacat plays silence from here
    dup2(in, 0);
    if (!stdoutFd) dup2(out, 1);
    dup2(out, 2);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  if (stdoutFd) {
    close(pipeFds[1]);
    *stdoutFd = pipeFds[0];
  }
  return pid;
}

void end(pid_t pid) {
  kill(pid, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    sleepFor(0.02);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// A copy of the board in a folder of its own (its settings file sits beside it).
std::string boardCopy(const fs::path& binDir) {
  char pattern[] = "/tmp/qelvo-bench-XXXXXX";
  if (!mkdtemp(pattern)) fail("mkdtemp");
  fs::copy_file(binDir / kBoardName, fs::path(pattern) / kBoardName);
  return pattern;
}

// ------------------------------------------------------------------ clips

// A WAV file holding clip `number` repeated for at least `seconds`, for paplay.
std::string loopedClipFile(int number, double seconds) {
  const auto wav = qelvo::effects::parseWavImage(qelvo::assets::sound(number));
  const auto& f = wav->format;
  std::vector<std::uint8_t> data;
  while (static_cast<double>(data.size()) < seconds * f.averageBytesPerSecond)
    data.insert(data.end(), wav->samples.begin(), wav->samples.end());
  auto le = [](std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  std::vector<std::uint8_t> file = {'R', 'I', 'F', 'F'};
  le(file, static_cast<std::uint32_t>(36 + data.size()), 4);
  for (char ch : std::string("WAVEfmt ")) file.push_back(static_cast<std::uint8_t>(ch));
  le(file, 16, 4);
  le(file, 1, 2);
  le(file, f.channels, 2);
  le(file, f.samplesPerSecond, 4);
  le(file, f.averageBytesPerSecond, 4);
  le(file, f.blockAlign, 2);
  le(file, f.bitsPerSample, 2);
  for (char ch : std::string("data")) file.push_back(static_cast<std::uint8_t>(ch));
  le(file, static_cast<std::uint32_t>(data.size()), 4);
  file.insert(file.end(), data.begin(), data.end());
  const std::string path = "/tmp/qelvo-bench-sfx" + std::to_string(number) + "-" + std::to_string(getpid()) + ".wav";
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return path;
}

// ------------------------------------------------------------------ measurements

// Latency (ms) from the event sent at `sent` to the first loud frame at the sink, less the
// clip's own lead-in. A frame before the event breaks the bench.
std::optional<double> heardAfter(MonitorTap& tap, double sent, double lead, const char* what) {
  if (!tap.waitCovered(sent + 0.5)) fail("the monitor stopped delivering");
  if (tap.firstLoud(sent - 0.2, sent)) fail(std::string(what) + ": sound before the event (quiet wait failed)");
  auto heard = tap.firstLoud(sent, sent + 0.5);
  if (!heard) {
    tap.waitCovered(sent + 2);
    heard = tap.firstLoud(sent, sent + 2);
  }
  if (!heard) return std::nullopt;
  const double ms = (*heard - sent - lead) * 1000;
  if (ms < -0.5) {
    char b[160];
    std::snprintf(b, sizeof b, "%s: heard %.2f ms before its event", what, -ms);
    fail(b);
  }
  return ms;
}

// Latency (ms) from a stop sent at `sent` to the last loud frame; nothing when the clip was not
// sounding just before (no figure from that round).
std::optional<double> silentAfter(MonitorTap& tap, double sent) {
  tap.waitCovered(sent + 0.5);
  if (!tap.lastLoud(sent - 0.03, sent)) return std::nullopt;
  const auto last = tap.lastLoud(sent, sent + 0.5);
  return last ? (*last - sent) * 1000 : 0.0;
}

struct Started {
  pid_t pid;
  double ms;
  xcb_window_t window;
};

Started start(X& x, const std::vector<std::string>& argv, const std::string& cwd, const char* title,
              const std::vector<std::string>& env = {}) {
  x.drain();
  const double t0 = monotonicSeconds();
  const pid_t pid = spawn(argv, cwd, nullptr, env);
  const auto mapped = x.waitMapped(title, 20);
  if (!mapped) fail(std::string("no window titled ") + title + " was mapped");
  const double ms = (mapped->first - t0) * 1000;
  if (ms <= 0) fail("mapped before started");
  return {pid, ms, mapped->second};
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const std::string parts = argc > 2 ? argv[2] : "startup,latency,cpu,rest,recorder";
  const auto part = [&](const char* name) { return parts.find(name) != std::string::npos; };
  const char* sink = std::getenv("QELVO_BOARD_SINK");
  if (!sink || !std::getenv("DISPLAY")) {
    std::fprintf(stderr, "run inside tests/desktop-session\n");
    return 2;
  }
  const fs::path self = fs::canonical("/proc/self/exe").parent_path();
  const fs::path binDir = std::getenv("QELVO_BIN_DIR") ? fs::path(std::getenv("QELVO_BIN_DIR")) : self / ".." / "bin";
  if (!fs::exists(binDir / kBoardName)) fail("no board at " + (binDir / kBoardName).string());
  signal(SIGPIPE, SIG_IGN);

  X x;
  MonitorTap tap(std::string(sink) + ".monitor");
  if (!tap.ok() || !tap.waitStarted()) fail("cannot record the monitor");
  sleepFor(1.0);

  Row startup{"start-up to window mapped", "ms", {}, {}, "bare Qt window"};
  Row startupLabel{"start-up, against one label", "ms", {}, {}, "bare window, one Chinese label"};
  // What the libraries the board links and the bare window does not (libpulse with its codecs,
  // libsodium, two xcb helpers) cost a start on their own: the label window with them loaded.
  Row labelLibraries{"  one label + board's libraries", "ms", {}, {}, "the label alone"};
  Row rss{"resident memory 2 s after mapping", "MiB", {}, {}, "bare Qt window"};
  Row anon{"  of it anonymous", "MiB", {}, {}, "bare Qt window"};
  Row threads{"threads 2 s after mapping", "", {}, {}, "bare Qt window"};
  Row rest{"CPU at rest (1-2 s after mapping)", "%", {}, {}, "bare Qt window"};
  Row restWake{"wake-ups/s at rest (1-2 s after)", "/s", {}, {}, "bare Qt window"};

  // Start-up, memory and threads, board and bare window in turn.
  std::vector<std::string> folders;
  for (int i = 0; i < rounds && part("startup"); ++i) {
    for (int which = 0; which < 4; ++which) {
      // 0 the board, 1 the bare window, 2 the window with a label, 3 that with the board's libraries
      const int kind = (which + i) % 4;
      const bool board = kind == 0;
      std::string folder;
      Started s;
      if (board) {
        folder = boardCopy(binDir);
        folders.push_back(folder);
        s = start(x, {folder + "/" + kBoardName}, folder, kBoardTitle);
      } else if (kind == 1) {
        s = start(x, {(self / "bench_bare_window").string()}, "", kBareTitle);
      } else if (kind == 2) {
        s = start(x, {(self / "bench_bare_window").string(), "label"}, "", kBareTitle);
        startupLabel.floor.add(s.ms);
        labelLibraries.floor.add(s.ms);
        end(s.pid);
        continue;
      } else {
        s = start(x, {(self / "bench_bare_window").string(), "label"}, "", kBareTitle, {kBoardLibraries});
        labelLibraries.board.add(s.ms);
        end(s.pid);
        continue;
      }
      (board ? startup.board : startup.floor).add(s.ms);
      sleepFor(1.0);
      const auto [cpu, wake] = load(s.pid, 1.0);
      const ProcStatus st = procStatus(s.pid);
      (board ? rss.board : rss.floor).add(st.rssMiB);
      (board ? anon.board : anon.floor).add(st.anonMiB);
      (board ? threads.board : threads.floor).add(st.threads);
      (board ? rest.board : rest.floor).add(cpu);
      (board ? restWake.board : restWake.floor).add(wake);
      end(s.pid);
    }
    std::fprintf(stderr, "start-up round %d/%d\r", i + 1, rounds);
  }

  // The board and the floor client side by side.
  const std::string folder = boardCopy(binDir);
  folders.push_back(folder);
  const Started board = start(x, {folder + "/" + kBoardName}, folder, kBoardTitle);
  // The floor client with its streams open and corked, and one that makes a stream per play.
  const auto startFloor = [&](int left, bool fresh) {
    int out = -1;
    std::vector<std::string> args{(self / "bench_stream_floor").string(), std::to_string(left), std::to_string(kFloorY),
                                  "24", "3"};
    if (fresh) args.push_back("fresh");
    const pid_t pid = spawn(args, "", &out);
    char buf[64] = {};
    pollfd p{out, POLLIN, 0};
    if (poll(&p, 1, 10000) <= 0 || read(out, buf, sizeof buf - 1) <= 0 || std::strncmp(buf, "ready", 5) != 0)
      fail("the floor client did not start");
    return pid;
  };
  const pid_t floor = startFloor(kFloorX, false);
  const pid_t freshFloor = startFloor(kFreshFloorX, true);
  sleepFor(1.0);
  const auto [bx, by] = x.rootPosition(board.window);
  const int fx = kFloorX + 60, fy = kFloorY + 40;
  const double lead24 = clipFirstLoud(24), lead3 = clipFirstLoud(3);

  Row click{"click → heard at the sink", "ms", {}, {}, "open stream, write + uncork"};
  Row clickFresh{"  click against a new stream", "ms", {}, {}, "stream made per play"};
  Row hotkey{"F2 → heard at the sink", "ms", {}, {}, "open stream, write + uncork (F9)"};
  Row clickStop{"stop click → silent at the sink", "ms", {}, {}, "cork + flush"};
  Row keyStop{"F6 → silent at the sink", "ms", {}, {}, "cork + flush (F10)"};
  int unheard = 0;
  for (int i = 0; i < rounds && part("latency"); ++i) {
    for (int which = 0; which < 3; ++which) {
      if ((which + i) % 3 == 2) {  // the new-stream floor: a click and its stop only
        if (!tap.waitQuiet()) fail("the sink did not fall quiet");
        sleepFor(0.013 * (i % 7));
        const double sent = x.click(kFreshFloorX + 60, kFloorY + 40, 1);
        if (auto ms = heardAfter(tap, sent, lead24, "new-stream floor click"))
          clickFresh.floor.add(*ms);
        else
          ++unheard;
        sleepFor(0.4);
        x.click(kFreshFloorX + 60, kFloorY + 40, 3);
        continue;
      }
      const bool b = (which + i) % 3 == 0;
      // Click: play, then stop half a second in.
      if (!tap.waitQuiet()) fail("the sink did not fall quiet");
      sleepFor(0.013 * (i % 7));  // not in step with the sink's ticks
      const double sent = b ? x.click(bx + kDrum1[0], by + kDrum1[1]) : x.click(fx, fy, 1);
      if (auto ms = heardAfter(tap, sent, lead24, b ? "board click" : "floor click"))
        (b ? click.board : click.floor).add(*ms);
      else
        ++unheard;
      sleepFor(0.4);
      const double stopSent = b ? x.click(bx + kStopAll1[0], by + kStopAll1[1]) : x.click(fx, fy, 3);
      if (auto ms = silentAfter(tap, stopSent)) (b ? clickStop.board : clickStop.floor).add(*ms);
      // Hotkey: play, then stop.
      if (!tap.waitQuiet()) fail("the sink did not fall quiet");
      sleepFor(0.011 * (i % 5));
      const double keySent = x.key(b ? kF2 : kF9);
      if (auto ms = heardAfter(tap, keySent, lead3, b ? "board F2" : "floor F9"))
        (b ? hotkey.board : hotkey.floor).add(*ms);
      else
        ++unheard;
      sleepFor(0.6);
      const double keyStopSent = x.key(b ? kF6 : kF10);
      if (auto ms = silentAfter(tap, keyStopSent)) (b ? keyStop.board : keyStop.floor).add(*ms);
    }
    std::fprintf(stderr, "latency round %d/%d \r", i + 1, rounds);
  }
  end(floor);
  end(freshFloor);
  clickFresh.board = click.board;
  Row stopVsKey{"停止播放 click → silent, against F6", "ms", clickStop.board, keyStop.board, "the board's own F6"};
  startupLabel.board = startup.board;

  // CPU while SFX24 loops: the board against paplay of the same clip; and the board at rest.
  constexpr double kWindow = 2.0;
  const std::string looped = loopedClipFile(24, kWindow + 2);
  Row cpu{"CPU while SFX24 loops", "%", {}, {}, "paplay of the same clip"};
  Row wake{"wake-ups/s while SFX24 loops", "/s", {}, {}, "paplay of the same clip"};
  Row idle{"board at rest after a clip", "%", {}, {}, "bare Qt window at rest"};
  Row idleWake{"  wake-ups/s at rest after a clip", "/s", {}, {}, "bare Qt window at rest"};
  for (int i = 0; i < rounds && part("cpu"); ++i) {
    for (int which = 0; which < 2; ++which) {
      const bool b = (which + i) % 2 == 0;
      tap.waitQuiet();
      pid_t paplay = 0;
      if (b)
        x.click(bx + kDrum1[0], by + kDrum1[1]);
      else
        paplay = spawn({"paplay", looped}, "");
      sleepFor(0.5);
      const auto [c, w] = load(b ? board.pid : paplay, kWindow);
      (b ? cpu.board : cpu.floor).add(c);
      (b ? wake.board : wake.floor).add(w);
      if (b) {
        x.click(bx + kStopAll1[0], by + kStopAll1[1]);
        sleepFor(0.5);
        const auto [ic, iw] = load(board.pid, 1.0);
        idle.board.add(ic);
        idleWake.board.add(iw);
      } else {
        end(paplay);
      }
    }
    std::fprintf(stderr, "CPU round %d/%d     \r", i + 1, rounds);
  }
  idle.floor = rest.floor;
  idleWake.floor = restWake.floor;

  // At rest for 30 s beside a bare window at rest over the same 30 s: with the tray host, then
  // with none (the bench takes the tray selection and gives it up).
  Row restTray{"at rest 30 s, tray host: CPU", "%", {}, {}, "bare Qt window, same 30 s"};
  Row restTrayWake{"  wake-ups/s", "/s", {}, {}, "bare Qt window, same 30 s"};
  Row restNoTray{"at rest 30 s, no tray host: CPU", "%", {}, {}, "bare Qt window, same 30 s"};
  Row restNoTrayWake{"  wake-ups/s", "/s", {}, {}, "bare Qt window, same 30 s"};
  if (part("rest")) {
    const Started bare = start(x, {(self / "bench_bare_window").string()}, "", kBareTitle);
    sleepFor(2.0);
    for (int phase = 0; phase < 2; ++phase) {
      if (phase == 1) {
        x.endTrayHost();
        sleepFor(1.0);
      }
      const auto l = loadTogether({{board.pid}, {bare.pid}}, 30.0);
      (phase ? restNoTray : restTray).board.add(l[0].first);
      (phase ? restNoTray : restTray).floor.add(l[1].first);
      (phase ? restNoTrayWake : restTrayWake).board.add(l[0].second);
      (phase ? restNoTrayWake : restTrayWake).floor.add(l[1].second);
      std::fprintf(stderr, "rest phase %d/2      \r", phase + 1);
    }
    end(bare.pid);
  }
  end(board.pid);

  // The recorder open, then recording in its default format (mono 8000 Hz 16 bits), beside
  // parec streams of the same formats and fragments over the same seconds.
  Row recOpen{"recorder open: CPU", "%", {}, {}, "parec mono 11025, 4096-byte fragments"};
  Row recOpenWake{"  wake-ups/s", "/s", {}, {}, "parec mono 11025, 4096-byte fragments"};
  Row recRec{"recorder recording: CPU", "%", {}, {}, "two parec: the take's and the monitor's"};
  Row recRecWake{"  wake-ups/s", "/s", {}, {}, "two parec: the take's and the monitor's"};
  Row redraws{"  chart redraws per second", "/s", {}, {}, "-"};
  std::string memoryLine;
  if (part("recorder") && fs::exists(binDir / kRecorderName)) {
    const char* mic = std::getenv("QELVO_MIC_SINK");
    // An idle null sink renders nothing: silence keeps the microphone stand-in going.
    const pid_t silence = mic ? spawn({"pacat", "--playback", "--raw", std::string("--device=") + mic}, "") : 0;
    char pattern[] = "/tmp/qelvo-bench-recorder-XXXXXX";
    if (!mkdtemp(pattern)) fail("mkdtemp");
    const fs::path recFolder = pattern;
    fs::copy_file(binDir / kRecorderName, recFolder / kRecorderName);
    const std::string log = (recFolder / "recorder.log").string();
    const std::vector<std::string> env = {"XDG_CACHE_HOME=" + (recFolder / "cache").string(),
                                          "QT_LOGGING_RULES=qelvo.recorder.chart.debug=true"};
    x.drain();
    const pid_t rec = spawn({(recFolder / kRecorderName).string()}, recFolder.string(), nullptr, env, log);
    const auto mapped = x.waitMapped(kRecorderTitle, 20);
    if (!mapped) fail("no recorder window was mapped");
    sleepFor(2.0);
    const std::string monitorFormat = "--format=s16le", latency = "--latency=4096";
    const pid_t parecMonitor = spawn({"parec", monitorFormat, "--rate=11025", "--channels=1", latency}, "");
    sleepFor(1.5);
    for (int i = 0; i < 3; ++i) {
      const auto l = loadTogether({{rec}, {parecMonitor}}, 5.0);
      recOpen.board.add(l[0].first);
      recOpen.floor.add(l[1].first);
      recOpenWake.board.add(l[0].second);
      recOpenWake.floor.add(l[1].second);
    }
    const auto [rx, ry] = x.rootPosition(mapped->second);
    x.click(rx + kRecordButton[0], ry + kRecordButton[1]);
    const std::size_t takeFragment = 8000 * 2 / 10;  // the recorder's 100 ms pieces
    const pid_t parecTake =
        spawn({"parec", monitorFormat, "--rate=8000", "--channels=1", "--latency=" + std::to_string(takeFragment)}, "");
    sleepFor(1.5);
    const auto logStart = fs::file_size(log);
    for (int i = 0; i < 3; ++i) {
      const auto l = loadTogether({{rec}, {parecMonitor, parecTake}}, 5.0);
      recRec.board.add(l[0].first);
      recRec.floor.add(l[1].first);
      recRecWake.board.add(l[0].second);
      recRecWake.floor.add(l[1].second);
    }
    {
      std::ifstream in(log);
      in.seekg(static_cast<std::streamoff>(logStart));
      std::string line;
      while (std::getline(in, line))
        if (auto at = line.find("redraws per second: "); at != std::string::npos)
          redraws.board.add(std::atof(line.c_str() + at + 20));
    }
    for (pid_t p : {parecTake, parecMonitor, rec}) end(p);
    if (silence) end(silence);
    fs::remove_all(recFolder);

    int memOut = -1;
    const pid_t memory = spawn({(self / "bench_recorder_memory").string(), "60"}, "", &memOut);
    char buf[256] = {};
    std::size_t got = 0;
    for (ssize_t n; got < sizeof buf - 1 && (n = read(memOut, buf + got, sizeof buf - 1 - got)) > 0;)
      got += static_cast<std::size_t>(n);
    waitpid(memory, nullptr, 0);
    memoryLine = buf;
  }
  fs::remove(looped);
  for (const auto& f : folders) fs::remove_all(f);

  std::fprintf(stderr, "\n");
  printRows({click,          clickFresh, hotkey,   clickStop,    keyStop,    stopVsKey,      startup, startupLabel,
             labelLibraries, rss,        anon,     threads,      rest,       restWake,       cpu,     wake,
             idle,           idleWake,   restTray, restTrayWake, restNoTray, restNoTrayWake, recOpen, recOpenWake,
             recRec,         recRecWake, redraws});
  if (!memoryLine.empty()) std::printf("recorder memory over a 1-hour take (fast source): %s", memoryLine.c_str());
  const auto [gap, longestGap] = tap.pieceGapMs();
  std::printf("monitor: 99 %% of pieces came within %.2f ms of the one before (worst %.2f ms); %d plays not heard\n",
              gap, longestGap, unheard);
  return 0;
}
