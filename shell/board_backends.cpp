/*
 * Fills the service slots that arrive empty with PulseAudio, X11, POSIX, portal and Qt objects,
 * and makes the few objects main needs outside the board. main calls prepareDisplay before the
 * QApplication exists and prepareToolkit after it. The constructor then runs in Board's
 * initializer list on Board's own copy of the services, so the body of Board's constructor finds
 * the slots filled. The objects live in owned_; the slots hold plain pointers to them, valid only
 * as long as this object lives.
 */
#include "shell/board_backends.h"

#include <QDBusConnection>
#include <QLoggingCategory>

#include <algorithm>
#include <cstdlib>

#include "platform/display.h"
#include "platform/linux/posix_executable_files.h"
#include "platform/linux/posix_instance_lock.h"
#include "platform/linux/proc_process_snapshot.h"
#include "platform/portal/portal_global_hotkeys.h"
#include "platform/pulse/pulse_audio_output.h"
#include "platform/pulse/pulse_master_volume.h"
#include "platform/pulse/pulse_modules.h"
#include "platform/pulse/pulse_output_devices.h"
#include "platform/qt/qt_message_box.h"
#include "platform/qt/qt_program_starter.h"
#include "platform/qt/qt_url_opener.h"
#include "platform/qt/sigterm_end_requests.h"
#include "platform/qt/toolkit_texts.h"
#include "platform/x11/qt_xcb.h"
#include "platform/x11/x11_global_hotkeys.h"
#include "platform/x11/x11_input_grab.h"
#include "platform/x11/x11_screen_areas.h"
#include "platform/x11/x11_tray_host.h"
#include "platform/x11/x11_window_manager.h"
#include "platform/x11/x11_window_placement.h"
#include "platform/x11/x11_window_stacking.h"
#include "shell/board.h"
#include "shell/platform_choice.h"

namespace qelvo::shell {
namespace {

// Back ends that could not start (the board goes on without what they give). Off by default
// (QT_LOGGING_RULES="qelvo.platform=true").
Q_LOGGING_CATEGORY(lcPlatform, "qelvo.platform", QtWarningMsg)

// On a Wayland desktop the desktop portal's global shortcuts (with X11 grabs as the
// fallback), elsewhere X11 grabs.
std::unique_ptr<platform::GlobalHotkeys> makeGlobalHotkeys() {
  // Handed over uncalled on the Wayland path, so no X11 hotkey object is made at this point there.
  auto x11 = [] { return std::make_unique<platform::X11GlobalHotkeys>(); };
  if (!waylandSession(std::getenv("XDG_SESSION_TYPE"), std::getenv("WAYLAND_DISPLAY"))) return x11();
  // The basename of the board's desktop entry (packaging/).
  return std::make_unique<platform::PortalGlobalHotkeys>(QDBusConnection::sessionBus(),
                                                         QStringLiteral("org.qelvo.board"), x11);
}

}  // namespace

std::string BoardBackends::prepareDisplay() {
  // The choice comes before the check; main prints a non-empty answer to stderr and returns 1
  // before it makes a QApplication.
  platform::chooseWindowingSystem();
  return platform::displayProblem();
}

void BoardBackends::prepareToolkit() { platform::useChineseToolkitTexts(); }

std::unique_ptr<platform::AudioOutputFactory> BoardBackends::audioOutputs(const std::string& sink) {
  return std::make_unique<platform::PulseAudioOutputFactory>(sink);
}

std::unique_ptr<platform::EndRequests> BoardBackends::endRequests() {
  auto requests = std::make_unique<platform::SigtermEndRequests>();
  // The object is returned even when it is not watching, because main sets a handler on it without
  // a null check.
  if (!requests->watching()) qCInfo(lcPlatform, "SIGTERM is not caught: the end of the session stores nothing");
  return requests;
}

BoardBackends::BoardBackends(BoardServices& s) {
  // Read before the first fill: each fill replaces a null slot, so the same test further down
  // would come out false. When the caller supplies all six, a missing connection is not reported.
  bool usesX11 = !s.hotkeys || !s.windowManager || !s.trayHost || !s.stacking || !s.placement || !s.inputGrab;
  fill(s.outputDevices, [] { return std::make_unique<platform::PulseOutputDevices>(); });
  fill(s.messages, [] { return std::make_unique<platform::QtMessageBox>(); });
  fill(s.masterVolume, [] { return std::make_unique<platform::PulseMasterVolume>(); });
  fill(s.processes, [] { return std::make_unique<platform::ProcProcessSnapshot>(); });
  fill(s.instanceLock, [] { return std::make_unique<platform::PosixInstanceLock>(); });
  fill(s.hotkeys, [] { return makeGlobalHotkeys(); });
  fill(s.windowManager, [] { return std::make_unique<platform::X11WindowManager>(); });
  fill(s.trayHost, [] { return std::make_unique<platform::X11TrayHost>(); });
  fill(s.placement, [] { return std::make_unique<platform::X11WindowPlacement>(); });
  fill(s.stacking, [] { return std::make_unique<platform::X11WindowStacking>(); });
  fill(s.inputGrab, [] { return std::make_unique<platform::X11InputGrab>(); });
  fill(s.screenAreas, [] { return std::make_unique<platform::X11ScreenAreas>(); });
  // A filled slot here is what makes Board add the microphone switch to the tray menu.
  fill(s.soundModules, [] { return std::make_unique<platform::PulseModules>(); });
  fill(s.urls, [] { return std::make_unique<platform::QtUrlOpener>(); });
  fill(s.executables, [] { return std::make_unique<platform::PosixExecutableFiles>(); });
  fill(s.programs, [] { return std::make_unique<platform::QtProgramStarter>(); });
  // This only reports; the X11 objects stay in their slots, so Board still has something to
  // dereference.
  if (usesX11 && !platform::qtXcbConnection()) {
    qCInfo(lcPlatform,
           "no X11 connection: the window states, the tray host's coming and going, the cover's "
           "stacking and input, the taskbar entries and the X11 hotkeys do nothing");
  }
}

// Popping from the back fixes the order, which the vector's own destructor leaves open. If only
// messages and hotkeys were empty, hotkeys goes first, then the message box. Services the caller
// supplied are not in owned_ and outlive this.
BoardBackends::~BoardBackends() {
  while (!owned_.empty()) owned_.pop_back();
}

}  // namespace qelvo::shell
