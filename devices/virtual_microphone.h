#pragma once
// "音效混入麦克风": a microphone for the voice-chat client that carries the host's real
// microphone and every effect the board plays. It is made of the sound server's own modules:
// a null sink that mixes (kMixSink), a loopback of the default source into it, and a source on
// its monitor (kSourceName, described as kDescription) that the chat client records. Every
// module carries kOwnerTag in its arguments, so that those a killed board left behind are
// found again, and no other program's module is ever touched.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound_server_modules.h"

namespace qelvo::devices {

inline constexpr const char* kOwnerTag = "qelvo.owner=qelvo-virtual-mic";
inline constexpr const char* kMixSink = "qelvo_effects_mix";
inline constexpr const char* kSourceName = "qelvo_mic_with_effects";
inline constexpr const char* kDescription = "Qelvo 麦克风（含音效）";

class VirtualMicrophone {
 public:
  explicit VirtualMicrophone(platform::SoundServerModules& modules) : modules_(modules) {}
  // Unloads what this object loaded.
  ~VirtualMicrophone();
  VirtualMicrophone(const VirtualMicrophone&) = delete;
  VirtualMicrophone& operator=(const VirtualMicrophone&) = delete;

  // Unloads every module that carries the tag: those of an earlier run of the board (and this
  // object's own). The number unloaded.
  std::size_t removeLeftovers();
  // Removes leftovers, then loads the three modules on the current default source. False when
  // there is no server, no usable default source (none, a name that cannot go into an
  // argument, or the monitor of an output, which would feed back whatever is played), or a
  // module is refused: then nothing of it stays loaded, and problem() tells why.
  bool build();
  // Why the last build() failed, for the maintainers' log; empty after one that succeeded.
  const std::string& problem() const { return problem_; }
  // Unloads the modules (whether this object or an earlier run loaded them).
  void tearDown();
  // Whether the modules this object loaded are all still loaded (asks the server; a server
  // that restarted has dropped them).
  bool stillBuilt();
  bool built() const { return !loaded_.empty(); }
  // The server dropped the modules (it restarted): their numbers are let go without unloading
  // anything, since the server may have given them to other modules since.
  void forget() { loaded_.clear(); }

  // The argument texts of the three modules for a microphone named `source`; empty when that
  // name cannot be put into a module argument safely (a quote, a backslash or a blank in it).
  static std::vector<std::pair<std::string, std::string>> moduleArguments(const std::string& source);

 private:
  platform::SoundServerModules& modules_;
  std::vector<std::uint32_t> loaded_;  // in loading order
  std::string problem_;
};

}  // namespace qelvo::devices
