#pragma once
// The recorder program: its window, recording control, waveform monitor and timers, the
// start-up sequence and the handlers bound to the window's events.

#include <QObject>
#include <QTimer>
#include <memory>

#include "platform/audio_input.h"
#include "platform/instance_lock.h"
#include "platform/message_box.h"
#include "platform/process_snapshot.h"
#include "platform/question_box.h"
#include "platform/save_file_dialog.h"
#include "platform/window_placement.h"
#include "recorder/recorder_layout.h"
#include "recorder/recorder_window.h"
#include "recorder/recording_control.h"
#include "recorder/waveform_monitor.h"

namespace qelvo::recorder {

struct RecorderServices {
  platform::ProcessSnapshot& processes;
  platform::MessageBox& messages;
  platform::QuestionBox& questions;
  platform::AudioInputDevices& inputs;
  // The save dialog; the system's dialog over the recorder's window when not given.
  platform::SaveFileDialog* saveDialog = nullptr;
  // The window's size, place and taskbar entry; the system's when not given.
  platform::WindowPlacement* placement = nullptr;
  // Where takes are kept while they are recorded; the user's cache when empty.
  std::string spoolFolder = {};
  // Decides between copies started at the same moment; without one the count alone does.
  platform::InstanceLock* instanceLock = nullptr;
};

class RecorderApp : public QObject {
  Q_OBJECT

 public:
  enum class Outcome { NotRun, Running, Refused };
  // The waveform timer is asked for 1 ms, "as often as the system allows"; it ticks a little
  // over 30 times a second, which moves smoothly: each redraw costs the GUI thread a paint and
  // a flush to the window system, and the monitor's block changes only about 5 times a second.
  static constexpr int kWaveformRequestMs = 1;
  static constexpr int kWaveformTickMs = 32;
  static constexpr int kTimeTickMs = 100;

  explicit RecorderApp(RecorderServices services, QObject* parent = nullptr);
  ~RecorderApp() override;

  // The start-up sequence, once: the single-instance guard (on Refused its message has been
  // shown and closed, and the caller ends the program with code 0), translucency, the olive
  // look, the chart, the waveform monitor and the format lists.
  Outcome start();
  // start(), and on Running shows the window centred.
  Outcome startAndShow();
  // A take an earlier run left unsaved (it crashed, or was ended by the system or a logout):
  // asks whether to save it; Yes saves it through the save dialog, No throws it away.
  void offerLeftoverTakes();

  RecorderWindow& window() { return *window_; }
  RecordingControl& control() { return control_; }
  WaveformMonitor& monitor() { return monitor_; }
  int waveformPointCount() const { return pointCount_; }
  int instanceCount() const { return instanceCount_; }
  // The interval last set on a timer (0 = stopped), as the handlers asked for it.
  int waveformInterval() const { return waveformInterval_; }
  int timeInterval() const { return timeInterval_; }
  QTimer& waveformTimer() { return waveformTimer_; }
  QTimer& timeTimer() { return timeTimer_; }

  // Bindings of the window's table that found no control, event or handler (none, in a
  // sound build).
  const QStringList& unresolvedBindings() const { return unresolved_; }

  // The handlers.
  void record();
  void pause();
  void resume();
  void stop();
  void save();
  void applyFormat();
  void waveformTick();
  void timeTick();
  bool closeQuery();

 private:
  void run(layout::Action action);
  // The take's device went away: the timers stop, the host is told once, and the take stays
  // for saving. True when that happened now.
  bool inputLost();
  void setWaveformInterval(int ms);
  void setTimeInterval(int ms);
  void selectFormat(const RecordingFormat& format);
  // Capture ended because the take could not be kept: said once, the take stops.
  void reportSpoolFailure();
  bool saveThroughDialog();

  RecorderServices services_;
  RecordingControl control_;
  WaveformMonitor monitor_;
  std::unique_ptr<platform::WindowPlacement> ownPlacement_;
  std::unique_ptr<RecorderWindow> window_;
  std::unique_ptr<platform::SaveFileDialog> ownDialog_;
  QTimer waveformTimer_;
  QTimer timeTimer_;
  QStringList unresolved_;
  int waveformInterval_ = 0;
  int timeInterval_ = 0;
  int pointCount_ = 0;
  bool monitorLost_ = false;  // the waveform's capture went and could not be made again yet
  int instanceCount_ = 0;
  bool spoolFailureShown_ = false;
  Outcome outcome_ = Outcome::NotRun;
};

}  // namespace qelvo::recorder
