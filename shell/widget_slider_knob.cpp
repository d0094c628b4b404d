/*
 * Position calls go straight to the supplied callbacks, while mouse capture does nothing once the
 * widget is gone.
 */
#include "shell/widget_slider_knob.h"

#include <QCoreApplication>
#include <utility>

namespace qelvo::shell {

WidgetSliderKnob::WidgetSliderKnob(QWidget* knob, std::function<int()> left, std::function<void(int)> setLeft)
    : knob_(knob), left_(std::move(left)), setLeft_(std::move(setLeft)) {}

int WidgetSliderKnob::left() const { return left_(); }

void WidgetSliderKnob::setLeft(int left) { setLeft_(left); }

void WidgetSliderKnob::grabMouse() {
  if (knob_ && knob_->isVisible()) knob_->grabMouse();
}

void WidgetSliderKnob::releaseMouse() {
  // Another widget may hold the grab by now, and keeps it.
  if (knob_ && QWidget::mouseGrabber() == knob_) knob_->releaseMouse();
}

// Event handlers run inside this call, so state can change before it returns.
void WidgetSliderKnob::processPendingEvents() { QCoreApplication::processEvents(); }

}  // namespace qelvo::shell
