// The board's back ends on Windows: the wave and mixer functions for sound, the user
// interface's hotkeys and window states, the process snapshot and the W file functions.
// Windows has no sound server whose modules could make a virtual microphone: the board
// offers no 音效混入麦克风 there.
#include "platform/display.h"
#include "platform/qt/qt_message_box.h"
#include "platform/qt/toolkit_texts.h"
#include "platform/win32/mixer_master_volume.h"
#include "platform/win32/toolhelp_process_snapshot.h"
#include "platform/win32/wave_audio_output.h"
#include "platform/win32/wave_output_devices.h"
#include "platform/win32/win32_end_requests.h"
#include "platform/win32/win32_global_hotkeys.h"
#include "platform/win32/win32_input_grab.h"
#include "platform/win32/win32_instance_lock.h"
#include "platform/win32/win32_programs.h"
#include "platform/win32/win32_screen_areas.h"
#include "platform/win32/win32_tray_host.h"
#include "platform/win32/win32_window_placement.h"
#include "platform/win32/win32_windows.h"
#include "shell/board.h"
#include "shell/board_backends.h"

namespace qelvo::shell {

// main calls this ahead of its QApplication, so the windowing system is settled by then; a
// non-empty result is printed and ends the program with 1.
std::string BoardBackends::prepareDisplay() {
  platform::chooseWindowingSystem();
  return platform::displayProblem();
}

void BoardBackends::prepareToolkit() { platform::useChineseToolkitTexts(); }

std::unique_ptr<platform::AudioOutputFactory> BoardBackends::audioOutputs(const std::string& sink) {
  // A named sink gets null rather than the default output, or clips meant for the mix would be
  // opened on the default output as well. main tests the factory for null before it opens a mix
  // output.
  if (!sink.empty()) return nullptr;
  return std::make_unique<platform::WaveAudioOutputFactory>();
}

std::unique_ptr<platform::EndRequests> BoardBackends::endRequests() {
  return std::make_unique<platform::Win32EndRequests>();
}

// Board passes its own services_, so a slot filled here is set by the time the body of Board's
// constructor dereferences it. A slot the caller supplied is kept and not owned. soundModules is
// left alone: if it came in null it stays null, and Board::wireMicrophoneMix returns before it
// makes a switch or a tray item.
BoardBackends::BoardBackends(BoardServices& s) {
  fill(s.outputDevices, [] { return std::make_unique<platform::WaveOutputDevices>(); });
  fill(s.messages, [] { return std::make_unique<platform::QtMessageBox>(); });
  fill(s.masterVolume, [] { return std::make_unique<platform::MixerMasterVolume>(); });
  fill(s.processes, [] { return std::make_unique<platform::ToolhelpProcessSnapshot>(); });
  fill(s.instanceLock, [] { return std::make_unique<platform::Win32InstanceLock>(); });
  fill(s.hotkeys, [] { return std::make_unique<platform::Win32GlobalHotkeys>(); });
  fill(s.windowManager, [] { return std::make_unique<platform::Win32WindowManager>(); });
  fill(s.trayHost, [] { return std::make_unique<platform::Win32TrayHost>(); });
  fill(s.placement, [] { return std::make_unique<platform::Win32WindowPlacement>(); });
  fill(s.stacking, [] { return std::make_unique<platform::Win32WindowStacking>(); });
  fill(s.inputGrab, [] { return std::make_unique<platform::Win32InputGrab>(); });
  fill(s.screenAreas, [] { return std::make_unique<platform::Win32ScreenAreas>(); });
  fill(s.urls, [] { return std::make_unique<platform::Win32UrlOpener>(); });
  fill(s.executables, [] { return std::make_unique<platform::Win32ExecutableFiles>(); });
  fill(s.programs, [] { return std::make_unique<platform::Win32ProgramStarter>(); });
}

// Releases in reverse order of making, which the vector's destructor does not promise: if all
// these slots came in empty, the program starter goes first and the output devices last. Board
// declares backends_ ahead of the objects that use these services, so they are destroyed before
// this runs.
BoardBackends::~BoardBackends() {
  while (!owned_.empty()) owned_.pop_back();
}

}  // namespace qelvo::shell
