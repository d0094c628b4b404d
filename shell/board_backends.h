#pragma once
// The board's back ends: the one place of the board that names a concrete platform service.
// Everything else receives the services as their interfaces (platform/). One source file per
// system, chosen by the build: board_backends.cpp (Linux), board_backends_win32.cpp.

#include <memory>
#include <string>
#include <vector>

#include "platform/audio_output.h"
#include "platform/end_requests.h"

namespace qelvo::shell {

struct BoardServices;

class BoardBackends {
 public:
  // Before the application object is made: picks the windowing system the board needs; empty
  // when the display can be used, otherwise one line saying why not.
  static std::string prepareDisplay();
  // Once the application object exists: the toolkit's own texts in Chinese.
  static void prepareToolkit();
  // Sound out, to the default output or to the named sink (nullptr where the system has no
  // named sinks).
  static std::unique_ptr<platform::AudioOutputFactory> audioOutputs(const std::string& sink = {});
  // The system's requests to end the program, caught for as long as the object lives.
  static std::unique_ptr<platform::EndRequests> endRequests();

  // Gives every service that `services` leaves empty the system's own, owned by this object.
  // A back end that cannot start is logged once, here ("qelvo.platform").
  explicit BoardBackends(BoardServices& services);
  ~BoardBackends();
  BoardBackends(const BoardBackends&) = delete;
  BoardBackends& operator=(const BoardBackends&) = delete;

 private:
  template <class Interface, class Make>
  void fill(Interface*& slot, Make make) {  // makes what the board was not given
    if (slot) return;
    std::shared_ptr<Interface> made = make();
    slot = made.get();
    owned_.push_back(std::move(made));
  }

  std::vector<std::shared_ptr<void>> owned_;  // in the order made; released in reverse
};

}  // namespace qelvo::shell
