#include "shell/board.h"

#include "assets/recorder_image/recorder_image.h"
#include "assets/sound_assets.h"
#include "settings/settings_file.h"
#include "shell/board_backends.h"
#include "shell/qt_background_runner.h"
#include "shell/startup.h"
#include "shell/widget_slider_knob.h"
#include "shell/window_frame.h"
#include "tools/idle_lock_tool.h"
#include "tools/tools_log.h"
#include "ui/main_window_layout.h"

#include <QAction>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace qelvo::shell {

namespace {

// The second step of start-up runs at the latest this long after the window was shown.
constexpr int kStartWithoutPlacementMs = 1000;

// Why 音效混入麦克风 stays off ("qelvo.microphone=true").
Q_LOGGING_CATEGORY(lcMicrophone, "qelvo.microphone", QtWarningMsg)

// 声卡输出2 of the main window.
devices::SoundCardControls soundCardControls(ui::MainWindow& window) {
  const QString label = ui::objectName(ui::main_layout::kSoundCardCaption);
  return {[&window] { window.selectPage(ui::main_layout::Page::Tools); },
          [&window, label] { return window.caption(label).toStdString(); },
          [&window, label](const std::string& text) { window.setCaption(label, QString::fromStdString(text)); }};
}

}  // namespace

Board::Board(effects::Player& player, BoardServices services)
    : player_(player), services_(std::move(services)), backends_(std::make_unique<BoardBackends>(services_)) {
  if (!services_.settingsFile) services_.settingsFile = [] { return settings::settingsPath(); };
  settings_ = std::make_unique<settings::FileStore>(services_.settingsFile);
  window_ = std::make_unique<ui::MainWindow>(*this, *services_.placement);
  soundCardRunner_ = std::make_unique<QtBackgroundRunner>();
  soundCard_ = std::make_unique<devices::SoundCardCheck>(soundCardControls(*window_), *services_.outputDevices,
                                                         *services_.messages, *settings_, soundCardRunner_.get());
  ui::MainWindow* window = window_.get();
  knob_ = std::make_unique<WidgetSliderKnob>(
      window->control(ui::objectName(ui::main_layout::kVolumeKnob)), [window] { return window->knobLeft(); },
      [window](int left) { window->setKnobLeft(left); });
  slider_ = std::make_unique<devices::VolumeSlider>(*knob_, *services_.masterVolume, *services_.messages);

  if (!services_.endProcess) services_.endProcess = [](int code) { endProcessNow(code); };
  // exit() rather than quit(): a quit may be turned down by a window that refuses to close.
  if (!services_.leaveEventLoop) services_.leaveEventLoop = [] { QCoreApplication::exit(0); };
  frame_ = std::make_unique<WindowFrame>(window_.get(), *services_.placement, services_.windowManager);
  frame_->watchTrayHost(*services_.trayHost);
  // Once its window is gone the board falls silent and its hotkeys do nothing.
  frame_->setOnDestroyed([this] {
    player_.stopAll();
    if (mixSwitch_) mixSwitch_->stop();
  });
  services_.hotkeys->setHandler([this](int id) {
    if (!frame_->destroyed()) hotkeySlots_.dispatch(id, player_, &assets::sound);
  });
  idleLock_ = std::make_unique<tools::IdleLockTool>(*services_.messages, *settings_, *services_.stacking,
                                                    *services_.placement, *services_.inputGrab, *services_.screenAreas);
  startup_ = std::make_unique<Startup>(*services_.processes, *services_.messages, *frame_, *services_.hotkeys,
                                       hotkeySlots_, services_.instanceLock);
  notepad_ = std::make_unique<tools::Notepad>(*settings_, *services_.placement, *services_.messages);
  links_ = std::make_unique<tools::Links>(*services_.urls);
  recorder_ = std::make_unique<tools::RecorderLauncher>(
      assets::recorderImage(), [] { return tools::recorderPlace(settings::runDirectory()); },
      [] { return tools::recorderFallbackFolder(); }, *services_.executables, *services_.programs);
  wireMicrophoneMix();
}

// 音效混入麦克风: the switch's outcome arrives on its worker and is shown on the GUI thread.
void Board::wireMicrophoneMix() {
  if (!services_.soundModules) return;  // no sound server that makes microphones: no switch
  microphone_ = std::make_unique<devices::VirtualMicrophone>(*services_.soundModules);
  mixItem_ = frame_->addTraySwitch(QStringLiteral("音效混入麦克风"), QStringLiteral("音效混入麦克风"));
  QPointer<QAction> item = mixItem_;
  devices::MixSwitchEvents events;
  events.stateChanged = [item](bool on) {
    QMetaObject::invokeMethod(
        item,
        [item, on] {
          if (item) item->setChecked(on);
        },
        Qt::QueuedConnection);
  };
  events.mixSinkChanged = services_.setMixSink;
  events.problem = [](const std::string& why) { qCInfo(lcMicrophone, "音效混入麦克风 stays off: %s", why.c_str()); };
  mixSwitch_ = std::make_unique<devices::MicrophoneMixSwitch>(*microphone_, *settings_, std::move(events));
  mixItem_->setChecked(mixSwitch_->storedChoice());
  // A sound server that restarted has dropped the modules: made again once it is back.
  services_.soundModules->setConnectedHandler([sw = mixSwitch_.get()] { sw->serverConnected(); });
  QObject::connect(mixItem_, &QAction::triggered, [this](bool on) { mixSwitch_->set(on); });
  // A sound server that restarted has dropped the modules: the menu shows what is there.
  QObject::connect(frame_->trayMenu(), &QMenu::aboutToShow, [this] { mixSwitch_->verify(); });
}

Board::~Board() {
  // The virtual microphone's modules go with the board, however it ends.
  if (mixSwitch_) {
    services_.soundModules->setConnectedHandler({});
    mixSwitch_->stop();
  }
  // The window goes first, so no handler runs while the rest is taken down; the tray icon
  // goes with the frame.
  services_.hotkeys->setHandler({});
  idleLock_.reset();
  notepad_.reset();  // an open notepad is saved while the settings are still there
  window_.reset();
  frame_.reset();
  player_.stopAll();
}

void Board::start() {
  window_->raiseCreated();
  // The tray icon follows the window's placement: a tray host that makes room for it while
  // the window manager frames the window would leave the window off centre.
  window_->showCentred([this] { completeStart(); });
  // Where no window manager frames the window (none runs, or one that reports no frame), the
  // hotkeys do not wait for the placement to give up.
  QTimer::singleShot(kStartWithoutPlacementMs, window_.get(), [this] { completeStart(); });
}

void Board::completeStart() {
  if (frame_->destroyed() || startup_->outcome() != Startup::Outcome::Running || startup_->completed()) return;
  startup_->complete();
  // An output waits ready in every clip's format, so a click only has to start it.
  for (int n = 1; n <= assets::kSoundCount; ++n) player_.prepare(assets::sound(n));
}

bool Board::startCompleted() const { return startup_->completed(); }

void Board::saveOpenWork() { notepad_->saveNow(); }

void Board::endRequested() {
  saveOpenWork();
  services_.leaveEventLoop();
}

void Board::playEffect(int asset, bool loop) {
  player_.stopAll();
  player_.play(assets::sound(asset), loop);
}

void Board::stopAll() { player_.stopAll(); }

void Board::selectCategory(ui::main_layout::Page page) {
  // The tools page also shows the stored sound card.
  if (page == ui::main_layout::Page::Tools) {
    soundCard_->openToolsPage();
  } else {
    window_->selectPage(page);
  }
}

void Board::detectSoundCard() { soundCard_->detect(); }

void Board::confirmSoundCard() { soundCard_->confirm(); }

void Board::knobPressed(const ui::MouseArgs& args) { slider_->press(args.x); }

void Board::knobMoved(const ui::MouseArgs& args) { slider_->move(args.x); }

void Board::knobReleased(const ui::MouseArgs&) { slider_->release(); }

void Board::windowCreated() {
  if (startup_->run() == Startup::Outcome::Refused) {
    services_.endProcess(0);
    return;  // a refused copy never touches the running board's microphone
  }
  if (mixSwitch_) mixSwitch_->start();
}

void Board::toggleTopmost() { frame_->toggleTopmost(); }

void Board::hideWindow() { frame_->hideWindow(); }

void Board::exitProgram() { frame_->requestDestroy(); }

void Board::openIdleLock() { idleLock_->open(); }

void Board::openNotepad() { notepad_->open(); }

void Board::startRecorder() {
  using Written = platform::ExecutableFiles::Written;
  const tools::RecorderLauncher::Outcome outcome = recorder_->launch();
  if (!outcome.attempted) {
    qCInfo(tools::lcTools,
           "录音软件1: no recorder built in, or nowhere to put it (the board's folder or the user's unknown)");
    return;
  }
  if (outcome.installed) {
    qCInfo(tools::lcTools, "录音软件1: starting the recorder installed beside the board as it is");
  } else if (outcome.written == Written::Busy) {
    qCInfo(tools::lcTools, "录音软件1: the recorder's file is in use by a running recorder and was left as it was");
  } else if (outcome.written == Written::Failed) {
    qCInfo(tools::lcTools, "录音软件1: the recorder's file could not be written next to the board");
  }
  if (outcome.startedFrom.empty()) {
    qCInfo(tools::lcTools, "录音软件1: no copy of the recorder could be put in place; none was started");
  } else if (!outcome.started) {
    qCInfo(tools::lcTools, "录音软件1: the recorder could not be started from %s", outcome.startedFrom.c_str());
  }
}

void Board::openLink(int which) { links_->open(which); }

}  // namespace qelvo::shell
