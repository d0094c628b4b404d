#pragma once
// Sound-server modules through libpulse; every call is one short-lived connection of its own
// that gives up at its deadline, so it may block for that long: call it off the GUI thread.
#include <chrono>
#include <memory>

#include "platform/sound_server_modules.h"

namespace qelvo::platform {

namespace pulse {
class PulseConnection;
}

class PulseModules : public SoundServerModules {
 public:
  explicit PulseModules(std::chrono::milliseconds timeout = std::chrono::milliseconds(2000)) : timeout_(timeout) {}
  ~PulseModules() override;

  std::optional<std::uint32_t> load(const std::string& name, const std::string& argument) override;
  bool unload(std::uint32_t index) override;
  std::optional<std::vector<Module>> listTagged(const std::string& tag) override;
  std::string defaultSource() override;
  std::optional<bool> isOutputMonitor(const std::string& source) override;
  // Told by the process's shared connection to the server (which finds a restarted server
  // again within about a second).
  void setConnectedHandler(std::function<void()> handler) override;

 private:
  std::chrono::milliseconds timeout_;
  std::shared_ptr<pulse::PulseConnection> connection_;
  int listener_ = 0;
};

}  // namespace qelvo::platform
