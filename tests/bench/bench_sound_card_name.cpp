// How long one look-up of the first output device's name takes (it runs on the GUI thread
// when the host presses 检测 or 确定). Run inside the test desktop, with and without
// --no-sound; the second line checks that a sound server that never answers is given up on.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/pulse/pulse_output_devices.h"

namespace {

void measure(const char* what, qelvo::platform::OutputDevices& devices, int runs) {
  std::vector<double> ms;
  std::string name;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    name = devices.firstDeviceName();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  std::printf("%-28s runs %3d  median %8.2f ms  max %8.2f ms  name \"%s\"\n", what, runs, ms[ms.size() / 2], ms.back(),
              name.c_str());
}

}  // namespace

int main() {
  qelvo::platform::PulseOutputDevices devices;
  measure("session sound server", devices, 50);

  // A socket that accepts connections and never says a word.
  const std::string folder = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
  const std::string socketPath = folder + "/qelvo-bench-silent-" + std::to_string(::getpid());
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(listener, 8) == 0) {
    ::setenv("PULSE_SERVER", ("unix:" + socketPath).c_str(), 1);
    measure("server that never answers", devices, 3);
  }
  ::close(listener);
  ::unlink(socketPath.c_str());
  ::setenv("PULSE_SERVER", ("unix:" + socketPath).c_str(), 1);
  measure("no server", devices, 20);
  return 0;
}
