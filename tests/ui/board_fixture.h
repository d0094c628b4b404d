#pragma once
// The real board with a fake behind every system service it uses, on a settings file in a
// folder of its own. A test fixture derives from BoardFakes, changes what it needs in
// services() and makes the board.
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "shell/board.h"
#include "tests/fakes/fake_master_volume.h"
#include "tests/fakes/fake_output_devices.h"
#include "tests/fakes/fake_sound_server_modules.h"
#include "tests/fakes/fake_input_grab.h"
#include "tests/fakes/fake_window_stacking.h"
#include "tests/fakes/fixed_screen_areas.h"
#include "tests/fakes/fixed_process_snapshot.h"
#include "tests/fakes/recording_message_box.h"
#include "tests/fakes/recording_player.h"
#include "tests/fakes/recording_program_files.h"
#include "tests/fakes/recording_url_opener.h"
#include "tests/fakes/scripted_hotkeys.h"
#include "tests/fakes/scripted_instance_lock.h"
#include "tests/unit/file_helpers.h"

namespace qelvo::testing {

// The board's own executable file name.
inline const std::string kBoardFile = "Qelvo音频助手";

class BoardFakes {
 public:
  BoardFakes() = default;
  BoardFakes(const BoardFakes&) = delete;
  BoardFakes& operator=(const BoardFakes&) = delete;

  std::string settingsPath() const { return dir.file("配置.ini"); }

  // Starts the board and waits until its start-up has finished (the tray icon and the hotkeys
  // follow the window's placement), or until a refused copy has ended.
  bool start(shell::Board& board) {
    board.start();
    return QTest::qWaitFor([&] { return board.startCompleted() || !endCodes.empty(); }, 5000);
  }

  // Every service a fake; the window manager and the placement are the system's (without a
  // window manager they do nothing). A refused second copy's end is only noted in endCodes.
  shell::BoardServices services() {
    return {.outputDevices = &devices,
            .messages = &messages,
            .settingsFile = [this] { return settingsPath(); },
            .masterVolume = &volume,
            .processes = snapshot.get(),
            .instanceLock = &instanceLock,
            .hotkeys = &hotkeys,
            .endProcess = [this](int code) { endCodes.push_back(code); },
            .soundModules = &modules,
            .stacking = &stacking,
            .inputGrab = &input,
            .screenAreas = &areas,
            .urls = &urls,
            .executables = &files,
            .programs = &files};
  }

  TempDir dir;
  fakes::RecordingPlayer player;
  fakes::FakeOutputDevices devices{"Qelvo测试声卡"};
  fakes::RecordingMessageBox messages;
  fakes::FakeMasterVolume volume;
  // The board alone runs: the first entry of a snapshot is never counted.
  std::unique_ptr<fakes::FixedProcessSnapshot> snapshot =
      std::make_unique<fakes::FixedProcessSnapshot>(std::vector<std::string>{"init", kBoardFile}, kBoardFile);
  fakes::ScriptedInstanceLock instanceLock;
  fakes::ScriptedHotkeys hotkeys;
  fakes::FakeSoundServerModules modules;
  fakes::FakeWindowStacking stacking;
  fakes::FakeInputGrab input;
  fakes::FixedScreenAreas areas;
  fakes::RecordingUrlOpener urls;
  fakes::RecordingProgramFiles files;
  std::vector<int> endCodes;
};

}  // namespace qelvo::testing
