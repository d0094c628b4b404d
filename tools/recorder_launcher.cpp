/*
 * Picks a folder for the recorder, puts the built-in image there if needed and starts it.
 * recorderPlace() gathers the facts from the disk and recorderPlaceFor() decides on them alone.
 * launch() asks its place function for the folder, turns to the fallback folder when the copy in
 * the first cannot be used, and records in the Outcome how far it got.
 */
#include "tools/recorder_launcher.h"

#include <utility>

#include "platform/user_folders.h"

namespace qelvo::tools {

RecorderLauncher::RecorderLauncher(std::span<const std::uint8_t> image, std::function<RecorderPlace()> place,
                                   std::function<std::string()> fallback, platform::ExecutableFiles& files,
                                   platform::ProgramStarter& starter)
    : image_(image), place_(std::move(place)), fallback_(std::move(fallback)), files_(files), starter_(starter) {}

RecorderPlace recorderPlaceFor(const std::string& runDir, settings::RunFolder kind, bool recorderInstalled,
                               const std::string& dataFolder) {
  // The order matters: a Portable folder wins even if a recorder is already in it, so it is never
  // reported as installed. Otherwise, with no recorder installed, a data folder "/d" gives
  // "/d/qelvo".
  if (runDir.empty()) return {};
  if (kind == settings::RunFolder::Portable) return {runDir, false};
  if (recorderInstalled) return {runDir, true};
  if (!dataFolder.empty()) return {dataFolder + "/qelvo", false};
  return {};
}

RecorderPlace recorderPlace(const std::string& runDir) {
  const settings::RunFolder kind = settings::runFolder(runDir);
  if (kind == settings::RunFolder::Portable) return recorderPlaceFor(runDir, kind, false, {});
  // Installed means that an executable with the recorder's name is already in the run folder; the
  // data folder is looked up only when there is none.
  const bool installed = platform::isExecutableFile(RecorderLauncher::targetPath(runDir));
  const RecorderPlace place =
      recorderPlaceFor(runDir, kind, installed, installed ? std::string() : platform::userDataFolder());
  if (!place.installed && !place.folder.empty()) platform::makeFolders(place.folder);
  return place;
}

std::string recorderFallbackFolder() {
  const std::string data = platform::userDataFolder();
  if (data.empty()) return {};
  const std::string folder = data + "/qelvo";
  return platform::makeFolders(folder) ? folder : std::string();
}

// Empty in, empty out: without this a missing folder would become a path in the root directory,
// and launch() could not tell that there is no place.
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
  const RecorderPlace place = place_();
  const std::string path = targetPath(place.folder);
  if (path.empty() || image_.empty()) return outcome;  // nowhere to put it, or built without a recorder
  outcome.attempted = true;
  outcome.installed = place.installed;
  std::string chosen = path;
  // The installed recorder is the package's file: started as it is, never written.
  if (!place.installed) outcome.written = files_.write(path, image_);
  if (!place.installed && !inPlace(path, outcome.written)) {
    // The fallback is written only if it exists and differs from the path that has just failed.
    // outcome.written keeps the result of the first write.
    const std::string other = targetPath(fallback_ ? fallback_() : std::string());
    const bool there = !other.empty() && other != path && inPlace(other, files_.write(other, image_));
    chosen = there ? other : std::string();
  }
  // Neither copy is usable: attempted stays true, but nothing is started.
  if (chosen.empty()) return outcome;
  outcome.startedFrom = chosen;
  outcome.started = starter_.start(chosen);
  return outcome;
}

}  // namespace qelvo::tools
