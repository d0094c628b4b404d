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
#include "settings/run_folder.h"

namespace qelvo::tools {

// The file name the recorder's single-instance guard knows it by (with the system's suffix for
// programs: Qelvo音频录音软件.exe on Windows).
inline constexpr const char* kRecorderFileName = "Qelvo音频录音软件" QELVO_EXECUTABLE_SUFFIX;

// Where 录音软件1 finds the recorder: its folder (empty: nowhere), and whether the file there
// is the recorder installed with the board, which is started as it is and never written.
struct RecorderPlace {
  std::string folder;
  bool installed = false;
};

// The place for a board running from `runDir` of the given kind: in a portable folder the
// recorder is written beside the board; otherwise (a read-only folder, an installed board) the
// recorder installed beside the board is started as it is when there is one
// (`recorderInstalled`), else the recorder is written to the user's data folder
// `dataFolder`/qelvo, else nowhere.
RecorderPlace recorderPlaceFor(const std::string& runDir, settings::RunFolder kind, bool recorderInstalled,
                               const std::string& dataFolder);
// recorderPlaceFor() for this system's folders, making the user's one when it is chosen.
RecorderPlace recorderPlace(const std::string& runDir);

// The user's data folder for the recorder, made when it is missing; empty when there is none.
std::string recorderFallbackFolder();

class RecorderLauncher {
 public:
  // `image`: the recorder's complete executable, read-only for the launcher's life;
  // `place`: where the recorder is put and started from, asked at each click (an installed
  // recorder is started as it is); `fallback`: where it goes when it cannot be put there,
  // asked only then.
  RecorderLauncher(std::span<const std::uint8_t> image, std::function<RecorderPlace()> place,
                   std::function<std::string()> fallback, platform::ExecutableFiles& files,
                   platform::ProgramStarter& starter);

  // What happened, for the maintainers' log (nothing is shown to the host).
  struct Outcome {
    bool attempted = false;  // false: nowhere to put the recorder, or no recorder built in
    bool installed = false;  // the installed recorder was started, nothing written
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
  std::function<RecorderPlace()> place_;
  std::function<std::string()> fallback_;
  platform::ExecutableFiles& files_;
  platform::ProgramStarter& starter_;
};

}  // namespace qelvo::tools
