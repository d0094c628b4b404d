#pragma once
// The master-volume slider of the bottom row: a knob dragged along a track, one pixel per
// mouse event, whose place is written to the system's master output volume.
#include <cstdint>

#include "platform/master_volume.h"
#include "platform/message_box.h"

namespace qelvo::devices {

// What the slider needs from the window that carries the knob.
class SliderKnob {
 public:
  virtual ~SliderKnob() = default;
  virtual int left() const = 0;  // the knob's left edge, window client pixels
  virtual void setLeft(int left) = 0;
  virtual void grabMouse() = 0;             // every pointer event goes to the knob …
  virtual void releaseMouse() = 0;          // … until this
  virtual void processPendingEvents() = 0;  // handle what is queued once (repaints, nested events)
};

class VolumeSlider {
 public:
  static constexpr int kStartLeft = 56;  // where the knob sits when the window is created
  static constexpr int kMinLeft = 40;
  static constexpr int kMaxLeft = 107;
  static constexpr unsigned kAcceptedX = 108;  // pointer x at or beyond this is ignored
  static constexpr int kMinRightX = 10;        // moving right needs x greater than this

  static constexpr const char* kOpenFailedText = "系统音量打开失败!,您可能听不到声音!";
  static constexpr const char* kMessageTitle = "信息：";

  VolumeSlider(SliderKnob& knob, platform::MasterVolume& mixer, platform::MessageBox& messages);

  // Mouse events of the knob; x is the pointer position relative to the knob's left edge.
  void press(int x);
  void move(int x);
  void release();

  bool dragging() const { return dragging_; }
  int grabOffset() const { return grabOffset_; }

  // Mixer level for a knob at `left`: round((left - 40) * 963.75), halves up, kept within
  // 0 … 65535.
  static unsigned levelFor(int left);
  // Pointer positions count as the low 16 bits, unsigned: left of the knob is a large number.
  static unsigned pointerX(int x) { return static_cast<std::uint16_t>(x); }

 private:
  void endDrag();

  SliderKnob& knob_;
  platform::MasterVolume& mixer_;
  platform::MessageBox& messages_;
  bool dragging_ = false;
  int grabOffset_ = 0;
  bool warned_ = false;  // the open failure was already shown for the current press
};

}  // namespace qelvo::devices
