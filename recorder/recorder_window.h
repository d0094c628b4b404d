#pragma once
// The recorder's window: its frame and controls as laid out, nothing more. What the controls
// do is wired by the Recorder.

#include <QComboBox>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <string_view>

#include "platform/window_placement.h"
#include "recorder/line_chart.h"
#include "ui/window_kit.h"

class QFrame;

namespace qelvo::recorder {

class RecorderWindow : public QWidget {
  Q_OBJECT

 public:
  explicit RecorderWindow(platform::WindowPlacement& placement, QWidget* parent = nullptr);

  QComboBox* list(std::string_view name) const;
  QPushButton* button(std::string_view name) const;
  LineChart* chart() const { return chart_; }
  const ui::Controls& controls() const { return controls_; }
  QFrame* chartFrame() const { return frame_; }

  // Asked when the window is about to close (close box, system menu, Esc); false keeps it.
  void setCloseQuery(std::function<bool()> query) { closeQuery_ = std::move(query); }

  // Shows the window centred on the screen at its outer size (frame included), once the
  // window manager has framed it; keeps it off the taskbar.
  void showCentred();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  platform::WindowPlacement& placement_;
  ui::Controls controls_;
  LineChart* chart_ = nullptr;
  QFrame* frame_ = nullptr;
  std::function<bool()> closeQuery_;
};

}  // namespace qelvo::recorder
