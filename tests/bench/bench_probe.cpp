// The board bench's sender and listener for the benches written in Python: input events sent
// through XTEST and dated here just before they leave, and sound dated by when it arrived from
// one or more sources (a sink's monitor, a virtual microphone), from the same code as
// bench_board. Every time is the monotonic clock (Python's time.monotonic()).
//
//   bench_probe SOURCE [SOURCE…]   prints "ready", then answers one line per command on stdin:
//     click X Y [BUTTON]   a click at root coordinates      → "sent T" (T: the release left)
//     key F1 … F12         a press and release of the key   → "sent T" (T: the press left)
//     quiet                every source quiet for 0.25 s    → "quiet"
//     onset I T            when source I first delivered a loud frame in [T, T + 2 s) → "onset S",
//                          or "none"
//     arrival I T          the same, answered "arrival S"
//     now                                                   → "now T"
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/bench/monitor_tap.h"
#include "tests/bench/xtest_sender.h"

using qelvo::bench::MonitorTap;
using qelvo::bench::monotonicSeconds;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_probe SOURCE [SOURCE…]\n");
    return 2;
  }
  qelvo::bench::X x;
  std::vector<std::unique_ptr<MonitorTap>> taps;
  for (int i = 1; i < argc; ++i) {
    taps.push_back(std::make_unique<MonitorTap>(argv[i]));
    if (!taps.back()->ok() || !taps.back()->waitStarted())
      qelvo::bench::broken(std::string("cannot record ") + argv[i]);
  }
  std::printf("ready\n");
  std::fflush(stdout);
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    if (command == "click") {
      int cx = 0, cy = 0, button = 1;
      in >> cx >> cy;
      if (!(in >> button)) button = 1;
      std::printf("sent %.6f\n", x.click(cx, cy, button));
    } else if (command == "key") {
      std::string name;
      in >> name;
      const int n = name.size() > 1 && name[0] == 'F' ? std::atoi(name.c_str() + 1) : 0;
      if (n < 1 || n > 12) qelvo::bench::broken("no such key: " + name);
      std::printf("sent %.6f\n", x.key(static_cast<xcb_keysym_t>(0xffbe + n - 1)));
    } else if (command == "quiet") {
      for (auto& tap : taps)
        if (!tap->waitQuiet()) qelvo::bench::broken("a source did not fall quiet");
      std::printf("quiet\n");
    } else if (command == "onset" || command == "arrival") {
      std::size_t i = 0;
      double from = 0;
      in >> i >> from;
      if (i >= taps.size()) qelvo::bench::broken("no such source");
      MonitorTap& tap = *taps[i];
      if (!tap.waitCovered(from + 2)) qelvo::bench::broken("the source stopped delivering");
      if (const auto early = tap.firstLoud(from - 0.2, from)) {
        char why[160];
        std::snprintf(why, sizeof why, "source %zu: sound %.2f ms before its event (quiet wait failed)", i,
                      (from - *early) * 1000);
        qelvo::bench::broken(why);
      }
      if (const auto heard = tap.firstLoud(from, from + 2))
        std::printf("%s %.6f\n", command.c_str(), *heard);
      else
        std::printf("none\n");
    } else if (command == "now") {
      std::printf("now %.6f\n", monotonicSeconds());
    } else if (!command.empty()) {
      qelvo::bench::broken("unknown command: " + command);
    }
    std::fflush(stdout);
  }
  return 0;
}
