#pragma once
// The sound server's own modules (sinks, sources, loopbacks), loaded and unloaded by the
// program; each one it loads carries a tag in its arguments, so they can be found again
// later, also by the program's next run.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qelvo::platform {

class SoundServerModules {
 public:
  struct Module {
    std::uint32_t index = 0;
    std::string name;      // e.g. "module-null-sink"
    std::string argument;  // as it was loaded
  };

  virtual ~SoundServerModules() = default;

  // Loads module `name` with `argument`; its index, or nothing when there is no server, it
  // did not answer in time or refused the module.
  virtual std::optional<std::uint32_t> load(const std::string& name, const std::string& argument) = 0;
  // Unloads the module; false when it could not be done (gone already counts as done).
  virtual bool unload(std::uint32_t index) = 0;
  // The loaded modules whose argument contains `tag`; nothing when the server gave no list.
  virtual std::optional<std::vector<Module>> listTagged(const std::string& tag) = 0;
  // Name of the server's default source (the microphone); empty when unknown.
  virtual std::string defaultSource() = 0;
  // Whether the source of that name is the monitor of an output (it carries what is played,
  // not what a microphone hears); nothing when the server does not say.
  virtual std::optional<bool> isOutputMonitor(const std::string& source) = 0;
  // `handler` is called each time the program has connected to the server: the first time,
  // and again after the server was gone (a restarted server has dropped every module). It
  // runs on a thread of the implementation's and must not wait. Replaces the previous one; an
  // empty one ends the calls, also those about to be made, before this returns.
  virtual void setConnectedHandler(std::function<void()> handler) { (void)handler; }
};

}  // namespace qelvo::platform
