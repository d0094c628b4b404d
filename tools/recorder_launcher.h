#pragma once
// 录音软件1: writes the companion recorder's executable, carried inside the board, next to the
// board's own executable and starts it. Every click writes it anew and starts it; nothing is
// shown, whatever happens. While a recorder started from that file runs, the file cannot be
// written and keeps its content; the new start then meets the recorder's own guard against a
// second copy.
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

class RecorderLauncher {
 public:
  // `image`: the recorder's complete executable, read-only for the launcher's life;
  // `runDirectory`: the folder of the board's executable, asked at each click.
  RecorderLauncher(std::span<const std::uint8_t> image, std::function<std::string()> runDirectory,
                   platform::ExecutableFiles& files, platform::ProgramStarter& starter);

  // What happened, for the maintainers' log (nothing is shown to the host).
  struct Outcome {
    bool attempted = false;  // false: no run directory, or no recorder built in
    platform::ExecutableFiles::Written written = platform::ExecutableFiles::Written::Failed;
    bool started = false;
  };
  Outcome launch();

  // Folder + "/" + the recorder's file name; empty when the folder is unknown.
  static std::string targetPath(const std::string& folder);

 private:
  std::span<const std::uint8_t> image_;
  std::function<std::string()> runDirectory_;
  platform::ExecutableFiles& files_;
  platform::ProgramStarter& starter_;
};

}  // namespace qelvo::tools
