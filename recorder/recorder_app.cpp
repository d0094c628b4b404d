/*
 * Turns clicks, list choices and timer ticks into recording: run() passes each bound action to its
 * handler, which works on control_ for the take and on monitor_ for the waveform. start() comes
 * before the handlers, because it starts the monitor, sizes the chart and prepares the control;
 * startAndShow() adds the window and the leftover takes. The two interval setters keep the timers
 * in step with the recording state, and the ticks also notice a lost device or a failed spool. A
 * new recording and closing both ask first when control_ holds unsaved frames.
 */
#include "recorder/recorder_app.h"

#include <QFile>
#include <QFrame>

#include "entry/single_instance.h"
#include "recorder/elapsed_time.h"
#include "recorder/recorder_backends.h"
#include "recorder/recorder_log.h"
#include "recorder/recorder_layout.h"
#include "ui/olive_look.h"

namespace qelvo::recorder {
namespace {

std::string str(std::string_view text) { return std::string(text); }

// Gives -1 for a missing list, for no selection and for item data that is no integer;
// applyFormat() passes that -1 on to control_.setFormat().
int selectedValue(const QComboBox* list) {
  if (!list || list->currentIndex() < 0) return -1;
  bool ok = false;
  const int value = list->currentData().toInt(&ok);
  return ok ? value : -1;
}

// findData() gives -1 when no item carries the value, and index -1 clears the selection, so
// selectedValue() then reads -1 as well.
void selectValue(QComboBox* list, int value) {
  if (!list) return;
  // Programmatic selection raises no "item selected" (activated) event.
  list->setCurrentIndex(list->findData(value));
}

// The path as the user reads it.
std::string shownPath(const std::string& path) {
  // decodeName() reads the bytes in the file-name encoding and toStdString() returns UTF-8, which
  // suits text put into a message.
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size()))).toStdString();
}

}  // namespace

// window_ is built from a placement reference, so ownPlacement_ has to be declared before it: it
// is made first and destroyed after the window. It stays null when the caller supplies a
// placement.
RecorderApp::RecorderApp(RecorderServices services, QObject* parent)
    : QObject(parent),
      services_(services),
      control_(services.inputs, services.spoolFolder),
      monitor_(services.inputs),
      ownPlacement_(services.placement ? nullptr : RecorderBackends::placement()),
      window_(std::make_unique<RecorderWindow>(services.placement ? *services.placement : *ownPlacement_)) {
  // kBindings refers to the timers by these names, so they are set before the timers join the
  // controls and the events are bound.
  waveformTimer_.setObjectName(ui::objectName(layout::kWaveformTimer));
  timeTimer_.setObjectName(ui::objectName(layout::kTimeTimer));
  // Qt's default coarse timer may stray by about 5 percent; the precise type keeps the waveform's
  // short interval to the millisecond where the system can.
  waveformTimer_.setTimerType(Qt::PreciseTimer);

  // The window's controls and the two timers, bound by name.
  ui::Controls controls = window_->controls();
  controls.add(&waveformTimer_);
  controls.add(&timeTimer_);
  // The outer lambda makes a handler for a binding. The handler copies the action, so it does not
  // depend on the binding reference after the outer call ends.
  unresolved_ = ui::bindEvents(controls, layout::kBindings, this, [this](const layout::Binding& binding) {
    return ui::EventHandler([this, action = binding.action](const ui::MouseArgs&) { run(action); });
  });
  ui::requireResolved(window_->objectName(), unresolved_);
  // A false answer makes the window ignore its close event and stay open.
  window_->setCloseQuery([this] { return closeQuery(); });

  // Made last because the dialog needs the finished window as its parent. services_ is this
  // object's own copy, so filling in the pointer leaves the caller's structure unchanged, and
  // saveThroughDialog() can use it without a check.
  if (!services_.saveDialog) {
    ownDialog_ = RecorderBackends::saveDialog(window_.get());
    services_.saveDialog = ownDialog_.get();
  }
}

// There is no default case, so a compiler that warns about unhandled enumerators points here when
// an Action is added.
void RecorderApp::run(layout::Action action) {
  switch (action) {
    case layout::Action::Record: record(); break;
    case layout::Action::Pause: pause(); break;
    case layout::Action::Resume: resume(); break;
    case layout::Action::Stop: stop(); break;
    case layout::Action::Save: save(); break;
    case layout::Action::ApplyFormat: applyFormat(); break;
    case layout::Action::WaveformTick: waveformTick(); break;
    case layout::Action::TimeTick: timeTick(); break;
  }
}

// The body runs before any member is destroyed, so ticks and the monitor end while the window they
// feed still exists.
RecorderApp::~RecorderApp() {
  waveformTimer_.stop();
  timeTimer_.stop();
  monitor_.stop();
}

RecorderApp::Outcome RecorderApp::start() {
  // Later calls return the first outcome without repeating the check or the set-up.
  if (outcome_ != Outcome::NotRun) return outcome_;
  const entry::InstanceCheck check = entry::checkInstances(services_.processes, services_.instanceLock);
  instanceCount_ += check.instanceCount;
  if (check.refused) {
    // Set before the message is shown, so that a start() made while it is up returns at once.
    outcome_ = Outcome::Refused;
    services_.messages.show(str(layout::kRefusalText), str(layout::kRefusalTitle));
    return outcome_;
  }
  window_->setWindowOpacity(layout::kOpacity / 255.0);
  ui::olive::applyOliveLook(*window_);
  LineChart& chart = *window_->chart();
  // The axis and the title are drawn in this colour, so giving it the background's colour makes
  // them invisible.
  chart.setAxisTitleColour(chart.backgroundColour());
  monitor_.start();
  // One chart point per sample of the monitor's block; waveformTick() loops to the same count,
  // which keeps its index within the chart's range.
  pointCount_ = monitor_.blockSize();
  chart.setPointCount(pointCount_);
  // Selecting here raises no event and so does not run applyFormat(); the control is prepared
  // explicitly below.
  selectFormat(control_.format());
  control_.prepare();
  outcome_ = Outcome::Running;
  return outcome_;
}

RecorderApp::Outcome RecorderApp::startAndShow() {
  // A refused copy goes no further, so it neither shows a window nor touches the leftover takes.
  const Outcome o = start();
  if (o == Outcome::Running) {
    window_->showCentred();
    offerLeftoverTakes();
  }
  return o;
}

// No discards the take and goes on to the next; a Yes that saves, or that leaves unsaved frames,
// ends the loop. With three takes, No to the first and a saved second, the first is discarded and
// the third is not reached.
void RecorderApp::offerLeftoverTakes() {
  for (const std::string& file : control_.leftoverTakes()) {
    if (!control_.adoptTake(file)) continue;
    if (services_.questions.askYesNo(str(layout::kLeftoverQuestion), str(layout::kNoticeTitle))) {
      // A cancelled dialog keeps it as the current take, for 保存 or the question at closing.
      if (saveThroughDialog() || control_.hasUnsavedFrames()) break;
    }
    control_.discardTake();
  }
  control_.prepare();  // the device went with the take it adopted
}

void RecorderApp::selectFormat(const RecordingFormat& f) {
  selectValue(window_->list(layout::kChannelsList), f.channels);
  selectValue(window_->list(layout::kRateList), f.rate);
  selectValue(window_->list(layout::kBitsList), f.bits);
}

// Remembers the interval asked for, not the one used: record() passes 1, the timer runs at 32 ms
// and waveformInterval() reports 1. An unchanged request returns early, because starting a running
// QTimer again would restart its period.
void RecorderApp::setWaveformInterval(int ms) {
  if (ms == waveformInterval_) return;
  waveformInterval_ = ms;
  if (ms <= 0) {
    waveformTimer_.stop();
  } else {
    waveformTimer_.start(ms == kWaveformRequestMs ? kWaveformTickMs : ms);
  }
}

void RecorderApp::setTimeInterval(int ms) {
  if (ms == timeInterval_) return;
  timeInterval_ = ms;
  if (ms <= 0) {
    timeTimer_.stop();
  } else {
    timeTimer_.start(ms);
  }
}

void RecorderApp::reportSpoolFailure() {
  if (spoolFailureShown_) return;
  // Set before stop() and the message so that the failure is told once, even if ticks run again
  // while spoolFailed() still holds. record() clears it for the next take.
  spoolFailureShown_ = true;
  stop();
  services_.messages.show(str(layout::kSpoolFailed), str(layout::kNoticeTitle));
}

void RecorderApp::record() {
  // A new take drops the one before: not without asking when nobody has saved it.
  if (control_.hasUnsavedFrames() &&
      !services_.questions.askYesNo(str(layout::kRerecordQuestion), str(layout::kNoticeTitle)))
    return;
  // The waveform's capture went with a sound server that went away: a new one, if it is back.
  if (monitor_.lost() || monitorLost_) {
    monitor_.start();
    // Remembers a failed restart, so the next Record tries again even if lost() no longer reports
    // the loss.
    monitorLost_ = !monitor_.isRunning();
  }
  spoolFailureShown_ = false;
  if (!control_.start()) {
    qCInfo(lcRecorder, "Record: the sound input refused the format or did not open, or the take has no place on disk");
    if (control_.spoolFailed()) {
      reportSpoolFailure();
      return;
    }
  }
  if (monitor_.isRunning()) {
    setWaveformInterval(kWaveformRequestMs);
    setTimeInterval(kTimeTickMs);
  }
}

// Without ticks the chart and the title keep what they last showed.
void RecorderApp::pause() {
  control_.pause();
  setWaveformInterval(0);
  setTimeInterval(0);
}

void RecorderApp::resume() {
  // No tick looks for a lost device during a pause, so it is checked here before capture
  // continues.
  if (inputLost()) return;
  control_.resume();
  setWaveformInterval(kWaveformRequestMs);
  setTimeInterval(kTimeTickMs);
}

void RecorderApp::stop() {
  control_.stop();
  setWaveformInterval(0);
  setTimeInterval(0);
}

// Reads all three lists whichever one changed, then prepares the control again with the new
// format.
void RecorderApp::applyFormat() {
  const RecorderWindow& w = *window_;
  control_.setFormat(selectedValue(w.list(layout::kChannelsList)), selectedValue(w.list(layout::kRateList)),
                     selectedValue(w.list(layout::kBitsList)));
  control_.prepare();
}

void RecorderApp::save() {
  // Before the first take there is nothing to write: a header with zero fields is no file a
  // player opens.
  if (!control_.hasTake()) {
    services_.messages.show(str(layout::kNothingToSave), str(layout::kNoticeTitle));
    return;
  }
  // The result is not needed: a failure has already been shown, and the control is prepared again
  // after a cancel too.
  saveThroughDialog();
  control_.prepare();  // a save lets the take's device go
}

// True means the file was written. A cancel returns false silently, a failed save returns false
// after a message with the path.
bool RecorderApp::saveThroughDialog() {
  const platform::SaveFileDialog::Options options{str(layout::kSaveFilterName), str(layout::kSaveFilterPattern), "wav"};
  const std::optional<std::string> path = services_.saveDialog->choose(options);
  if (!path) return false;
  if (control_.save(*path, true)) return true;
  services_.messages.show(str(layout::kSaveFailed) + shownPath(*path), str(layout::kNoticeTitle));
  return false;
}

bool RecorderApp::inputLost() {
  if (!control_.dropLostDevice()) return false;
  qCInfo(lcRecorder, "the take ended: the sound input went away");
  // The timers stop before the message, so no tick fires while it is open.
  setWaveformInterval(0);
  setTimeInterval(0);
  services_.messages.show(str(layout::kInputLost), str(layout::kNoticeTitle));
  return true;
}

void RecorderApp::waveformTick() {
  if (inputLost() || !control_.isRecording()) return;
  LineChart& chart = *window_->chart();
  int value = 0;
  // setPoint() does not draw, so the whole block is filled in first and shown with a single
  // redraw. Values go in unscaled, against the chart's fixed range of 0 to 32767.
  for (int k = 0; k < pointCount_; ++k) {
    monitor_.sample(k, value);
    chart.setPoint(k, static_cast<double>(value));
  }
  chart.redraw();
}

void RecorderApp::timeTick() {
  if (inputLost()) return;
  if (control_.spoolFailed()) reportSpoolFailure();
  // Uses the take's own format, since the lists may have been changed meanwhile. For 16-bit stereo
  // at 44100 Hz the rate is 44100 × 2 × 2 = 176400 bytes per second.
  window_->setWindowTitle(
      QString::fromStdString(elapsedTitle(control_.position(), control_.takeFormat().averageBytesPerSecond)));
}

bool RecorderApp::closeQuery() {
  // A take whose frames were never saved is not thrown away without asking.
  if (control_.hasUnsavedFrames() &&
      !services_.questions.askYesNo(str(layout::kUnsavedQuestion), str(layout::kNoticeTitle)))
    return false;
  // Reached once nothing is unsaved or the user agreed to lose it; a No above leaves the monitor
  // and the take untouched.
  monitor_.stop();
  control_.discardTake();
  return true;
}

}  // namespace qelvo::recorder
