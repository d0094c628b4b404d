#include "devices/volume_slider.h"

namespace qelvo::devices {

VolumeSlider::VolumeSlider(SliderKnob& knob, platform::MasterVolume& mixer, platform::MessageBox& messages)
    : knob_(knob), mixer_(mixer), messages_(messages) {}

unsigned VolumeSlider::levelFor(int left) {
  // 963.75 = 3855 / 4, so the rounding is exact in integers: floor((d * 3855 + 2) / 4).
  const long long scaled = (static_cast<long long>(left) - kMinLeft) * 3855 + 2;
  if (scaled < 0) return 0;
  const long long level = scaled / 4;
  return level > 65535 ? 65535u : static_cast<unsigned>(level);
}

void VolumeSlider::press(int x) {
  dragging_ = true;
  grabOffset_ = static_cast<int>(pointerX(x));
  warned_ = false;
  knob_.grabMouse();
}

void VolumeSlider::release() { endDrag(); }

void VolumeSlider::endDrag() {
  dragging_ = false;
  knob_.releaseMouse();
}

void VolumeSlider::move(int rawX) {
  if (!dragging_) return;
  const unsigned x = pointerX(rawX);
  if (x >= kAcceptedX) return;

  const int pointer = static_cast<int>(x);
  const int left = knob_.left();
  if (pointer < grabOffset_ && left > kMinLeft) {
    knob_.setLeft(left - 1);
  } else if (pointer > kMinRightX && pointer > grabOffset_ && left < kMaxLeft) {
    knob_.setLeft(left + 1);
  }

  // Let the knob repaint at its new place first. Nested events (further moves, the release)
  // may run here; the mixer work below then uses the knob's place of that moment.
  knob_.processPendingEvents();

  if (mixer_.open(platform::MasterLine::Speakers) == platform::MasterOpen::Neither) {
    // Without a mixer every further move would fail the same way: end the drag before the
    // modal box takes the pointer, and say it once for this press.
    if (dragging_) endDrag();
    if (!warned_) {
      warned_ = true;
      messages_.show(kOpenFailedText, kMessageTitle, platform::MessageBox::Icon::Warning);
    }
    return;
  }
  const unsigned level = levelFor(knob_.left());
  mixer_.set(level, level);
  mixer_.close(platform::MasterControls::VolumeAndMute);
}

}  // namespace qelvo::devices
