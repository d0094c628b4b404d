#pragma once
// 录音软件1: writes the companion recorder's executable, carried inside the board, next to the
// board's own executable and starts it. Every click writes it anew and starts it; nothing is
// shown, whatever happens. A recorder started from that file goes on running the file it
// started from; the new start then meets the recorder's own guard against a second copy.
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "platform/program_files.h"

namespace qelvo::tools {

// The file name the recorder's single-instance guard knows it by.
inline constexpr const char* kRecorderFileName = "Qelvo音频录音软件";

// Where the recorder is written and started from: the board's folder `runDir` when the user
// can write there; otherwise (an installed board) that folder still when a recorder was
// installed beside the board (it is started as it is), else the user's data folder
// `dataFolder`/qelvo. Empty when `runDir` is.
std::string recorderFolderFor(const std::string& runDir, bool runDirWritable, bool recorderInstalled,
                              const std::string& dataFolder);
// recorderFolderFor() for this system's folders, making the user's one when it is chosen.
std::string recorderFolder(const std::string& runDir);

// The user's data folder for the recorder, made when it is missing; empty when there is none.
std::string recorderFallbackFolder();

class RecorderLauncher {
 public:
  // `image`: the recorder's complete executable, read-only for the launcher's life;
  // `folder`: where the recorder is put and started from (the board's folder), asked at
  // each click; `fallback`: where it goes when it cannot be put there, asked only then.
  RecorderLauncher(std::span<const std::uint8_t> image, std::function<std::string()> folder,
                   std::function<std::string()> fallback, platform::ExecutableFiles& files,
                   platform::ProgramStarter& starter);

  // What happened, for the maintainers' log (nothing is shown to the host).
  struct Outcome {
    bool attempted = false;  // false: no run directory, or no recorder built in
    // What the write in the first folder gave (Failed when it was not tried).
    platform::ExecutableFiles::Written written = platform::ExecutableFiles::Written::Failed;
    std::string startedFrom;  // the file started; empty when none was
    bool started = false;     // and it started
  };
  // Puts the image in the folder and starts it. A file there that could not be replaced is
  // started only when it is the image byte for byte; otherwise the fallback folder is tried
  // the same way, and where neither holds the recorder nothing is started.
  Outcome launch();

  // Folder + "/" + the recorder's file name; empty when the folder is unknown.
  static std::string targetPath(const std::string& folder);

 private:
  // Whether the recorder is at `path` after a write there gave `written`: written now, or
  // there already byte for byte.
  bool inPlace(const std::string& path, platform::ExecutableFiles::Written written);

  std::span<const std::uint8_t> image_;
  std::function<std::string()> folder_;
  std::function<std::string()> fallback_;
  platform::ExecutableFiles& files_;
  platform::ProgramStarter& starter_;
};

}  // namespace qelvo::tools
