#include "recorder/recorder_window.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>

#include "recorder/recorder_icon.h"
#include "recorder/recorder_layout.h"
#include "ui/fonts.h"

namespace qelvo::recorder {
namespace {

QString qs(std::string_view text) { return ui::objectName(text); }

constexpr auto kFrameFlags =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

}  // namespace

RecorderWindow::RecorderWindow(platform::WindowPlacement& placement, QWidget* parent)
    : QWidget(parent, kFrameFlags), placement_(placement) {
  setObjectName(QStringLiteral("录音窗口"));
  setWindowTitle(qs(layout::kTitle));
  setWindowIcon(recorderIcon());
  // The designed outer size, until the window manager's frame is known.
  setFixedSize(layout::kOuterWidth - 8, layout::kOuterHeight - 27);

  ui::ControlLook look;
  // The default GUI font is the board's: 12-pixel "宋体", or its stand-in where it is missing
  // (the system's own default may be a serif font that lacks the Chinese texts' look).
  look.font = ui::fontFor;
  look.custom = [](const ui::ControlSpec&, QWidget* parent) { return new LineChart(parent); };
  controls_ = ui::buildControls(*this, layout::kControls, look);
  chart_ = controls_.find<LineChart>(layout::kChart);
  frame_ = controls_.find<QFrame>(layout::kChartFrame);
  QWidget* previousInTabOrder = nullptr;
  for (std::string_view name : layout::kTabOrder) {
    QWidget* w = controls_.find<QWidget>(name);
    if (previousInTabOrder && w) setTabOrder(previousInTabOrder, w);
    previousInTabOrder = w;
  }
}

QComboBox* RecorderWindow::list(std::string_view name) const { return controls_.find<QComboBox>(name); }

QPushButton* RecorderWindow::button(std::string_view name) const { return controls_.find<QPushButton>(name); }

void RecorderWindow::showCentred() {
  placement_.keepOffTaskbar(*this);
  placement_.showCentred(*this, {layout::kOuterWidth, layout::kOuterHeight});
}

void RecorderWindow::closeEvent(QCloseEvent* event) {
  if (closeQuery_ && !closeQuery_()) {
    event->ignore();
    return;
  }
  event->accept();
}

void RecorderWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace qelvo::recorder
