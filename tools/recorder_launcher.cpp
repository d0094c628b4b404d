#include "tools/recorder_launcher.h"

#include <utility>

namespace qelvo::tools {

RecorderLauncher::RecorderLauncher(std::span<const std::uint8_t> image, std::function<std::string()> runDirectory,
                                   platform::ExecutableFiles& files, platform::ProgramStarter& starter)
    : image_(image), runDirectory_(std::move(runDirectory)), files_(files), starter_(starter) {}

std::string RecorderLauncher::targetPath(const std::string& folder) {
  if (folder.empty()) return {};
  return folder + "/" + kRecorderFileName;
}

void RecorderLauncher::launch() {
  const std::string path = targetPath(runDirectory_());
  if (path.empty() || image_.empty()) return;  // nowhere to write to, or built without a recorder
  // A file in use by a running recorder stays as it is; starting it again is what brings
  // that recorder's refusal of a second copy.
  files_.write(path, image_);
  starter_.start(targetPath(runDirectory_()));
}

}  // namespace qelvo::tools
