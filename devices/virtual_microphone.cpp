#include "devices/virtual_microphone.h"

#include <algorithm>

namespace qelvo::devices {
namespace {

// Properties of a sink, a source (device.description) or a stream (media.name), as one
// module argument value; each carries the owner tag.
std::string properties(const char* key, const std::string& text) {
  return std::string("'") + kOwnerTag + " " + key + "=\"" + text + "\"'";
}

bool safeInArgument(const std::string& name) {
  return !name.empty() && name.find_first_of("'\"\\ \t\r\n") == std::string::npos;
}

}  // namespace

VirtualMicrophone::~VirtualMicrophone() {
  for (auto it = loaded_.rbegin(); it != loaded_.rend(); ++it) modules_.unload(*it);
}

std::vector<std::pair<std::string, std::string>> VirtualMicrophone::moduleArguments(const std::string& source) {
  if (!safeInArgument(source)) return {};
  const std::string mix = kMixSink;
  return {
      {"module-null-sink",
       "sink_name=" + mix + " sink_properties=" + properties("device.description", "Qelvo 混音（音效与麦克风）")},
      // The microphone into the mix, staying on that microphone (never following a default
      // that might become our own source), with a short delay: it is the host's voice.
      {"module-loopback", "source='" + source + "' sink=" + mix +
                              " source_dont_move=true sink_dont_move=true latency_msec=30"
                              " sink_input_properties=" +
                              properties("media.name", "Qelvo 麦克风送入混音") +
                              " source_output_properties=" + properties("media.name", "Qelvo 麦克风送入混音")},
      {"module-remap-source", "master=" + mix + ".monitor source_name=" + std::string(kSourceName) +
                                  " source_properties=" + properties("device.description", kDescription)},
  };
}

std::size_t VirtualMicrophone::removeLeftovers() {
  const auto tagged = modules_.listTagged(kOwnerTag);
  if (!tagged) return 0;
  // Newest first: the source on the monitor before the sink it listens to.
  std::vector<platform::SoundServerModules::Module> modules = *tagged;
  std::sort(modules.begin(), modules.end(), [](const auto& a, const auto& b) { return a.index > b.index; });
  std::size_t removed = 0;
  for (const auto& m : modules)
    if (modules_.unload(m.index)) ++removed;
  loaded_.clear();
  return removed;
}

bool VirtualMicrophone::build() {
  removeLeftovers();
  problem_.clear();
  const std::string source = modules_.defaultSource();
  if (source.empty()) {
    problem_ = "no default source (no sound server, or it names none)";
    return false;
  }
  const auto arguments = moduleArguments(source);
  if (arguments.empty()) {
    problem_ = "the default source's name cannot be passed to a module: " + source;
    return false;
  }
  const std::optional<bool> monitor = modules_.isOutputMonitor(source);
  if (!monitor) {
    problem_ = "the sound server did not describe the default source " + source;
    return false;
  }
  if (*monitor) {
    problem_ = "the default source " + source + " is the monitor of an output, not a microphone";
    return false;
  }
  for (const auto& [name, argument] : arguments) {
    const auto index = modules_.load(name, argument);
    if (!index) {
      tearDown();
      problem_ = "the sound server refused " + name + " on " + source;
      return false;
    }
    loaded_.push_back(*index);
  }
  return true;
}

void VirtualMicrophone::tearDown() {
  // Only while they are ours: after a restart the numbers may be another program's modules.
  if (!stillBuilt()) loaded_.clear();
  for (auto it = loaded_.rbegin(); it != loaded_.rend(); ++it) modules_.unload(*it);
  loaded_.clear();
  removeLeftovers();
}

bool VirtualMicrophone::stillBuilt() {
  if (loaded_.empty()) return false;
  const auto tagged = modules_.listTagged(kOwnerTag);
  if (!tagged) return false;
  return std::all_of(loaded_.begin(), loaded_.end(), [&](std::uint32_t index) {
    return std::any_of(tagged->begin(), tagged->end(), [index](const auto& m) { return m.index == index; });
  });
}

}  // namespace qelvo::devices
