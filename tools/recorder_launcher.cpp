#include "tools/recorder_launcher.h"

#include <utility>

#include "platform/user_folders.h"

namespace qelvo::tools {

RecorderLauncher::RecorderLauncher(std::span<const std::uint8_t> image, std::function<std::string()> folder,
                                   std::function<std::string()> fallback, platform::ExecutableFiles& files,
                                   platform::ProgramStarter& starter)
    : image_(image), folder_(std::move(folder)), fallback_(std::move(fallback)), files_(files), starter_(starter) {}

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

std::string recorderFallbackFolder() {
  const std::string data = platform::userDataFolder();
  if (data.empty()) return {};
  const std::string folder = data + "/qelvo";
  return platform::makeFolders(folder) ? folder : std::string();
}

std::string RecorderLauncher::targetPath(const std::string& folder) {
  if (folder.empty()) return {};
  return folder + "/" + kRecorderFileName;
}

bool RecorderLauncher::inPlace(const std::string& path, platform::ExecutableFiles::Written written) {
  // A file that could not be replaced is started only when it is the recorder as built in:
  // whatever else has that name (another user's file, a part-written one) is not run.
  return written == platform::ExecutableFiles::Written::Done || files_.holds(path, image_);
}

RecorderLauncher::Outcome RecorderLauncher::launch() {
  Outcome outcome;
  const std::string path = targetPath(folder_());
  if (path.empty() || image_.empty()) return outcome;  // nowhere to write to, or built without a recorder
  outcome.attempted = true;
  outcome.written = files_.write(path, image_);
  std::string chosen = path;
  if (!inPlace(path, outcome.written)) {
    const std::string other = targetPath(fallback_ ? fallback_() : std::string());
    const bool there = !other.empty() && other != path && inPlace(other, files_.write(other, image_));
    chosen = there ? other : std::string();
  }
  if (chosen.empty()) return outcome;
  outcome.startedFrom = chosen;
  outcome.started = starter_.start(chosen);
  return outcome;
}

}  // namespace qelvo::tools
