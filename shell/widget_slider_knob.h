#pragma once
// The volume slider's knob as a Qt widget: its place through the window's accessors, the
// pointer capture through QWidget::grabMouse, and one round of pending events.
#include <QPointer>
#include <QWidget>
#include <functional>

#include "devices/volume_slider.h"

namespace qelvo::shell {

class WidgetSliderKnob : public devices::SliderKnob {
 public:
  WidgetSliderKnob(QWidget* knob, std::function<int()> left, std::function<void(int)> setLeft);

  int left() const override;
  void setLeft(int left) override;
  void grabMouse() override;
  void releaseMouse() override;
  void processPendingEvents() override;

 private:
  QPointer<QWidget> knob_;
  std::function<int()> left_;
  std::function<void(int)> setLeft_;
};

}  // namespace qelvo::shell
