#include "tools/recorder_launcher.h"

#include <utility>

#include "platform/user_folders.h"

namespace qelvo::tools {

RecorderLauncher::RecorderLauncher(std::span<const std::uint8_t> image, std::function<std::string()> runDirectory,
                                   platform::ExecutableFiles& files, platform::ProgramStarter& starter)
    : image_(image), runDirectory_(std::move(runDirectory)), files_(files), starter_(starter) {}

std::string recorderFolderFor(const std::string& runDir, bool runDirWritable, bool recorderInstalled,
                              const std::string& dataFolder) {
  if (runDir.empty() || runDirWritable || recorderInstalled || dataFolder.empty()) return runDir;
  return dataFolder + "/qelvo";
}

std::string recorderFolder(const std::string& runDir) {
  const bool writable = platform::isWritableFolder(runDir);
  const bool installed = !writable && platform::isExecutableFile(RecorderLauncher::targetPath(runDir));
  const std::string folder =
      recorderFolderFor(runDir, writable, installed, writable || installed ? std::string() : platform::userDataFolder());
  if (folder != runDir) platform::makeFolders(folder);
  return folder;
}

std::string RecorderLauncher::targetPath(const std::string& folder) {
  if (folder.empty()) return {};
  return folder + "/" + kRecorderFileName;
}

RecorderLauncher::Outcome RecorderLauncher::launch() {
  Outcome outcome;
  const std::string path = targetPath(runDirectory_());
  if (path.empty() || image_.empty()) return outcome;  // nowhere to write to, or built without a recorder
  outcome.attempted = true;
  // A file in use by a running recorder stays as it is; starting it again is what brings
  // that recorder's refusal of a second copy.
  outcome.written = files_.write(path, image_);
  outcome.started = starter_.start(targetPath(runDirectory_()));
  return outcome;
}

}  // namespace qelvo::tools
