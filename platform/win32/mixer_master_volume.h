#pragma once
#include "platform/master_volume.h"

namespace qelvo::platform {

// The master volume through the system's mixer: mixer device 0, its speakers destination
// line, that line's volume control and, on a second handle, its mute control.
class MixerMasterVolume : public MasterVolume {
 public:
  MixerMasterVolume() = default;
  ~MixerMasterVolume() override;
  MixerMasterVolume(const MixerMasterVolume&) = delete;
  MixerMasterVolume& operator=(const MixerMasterVolume&) = delete;

  MasterOpen open(MasterLine line) override;
  // One level per channel of the line: left first, right second (a one-channel line takes
  // the left level only).
  void set(unsigned left, unsigned right) override;
  void close(MasterControls what) override;

 private:
  struct Control {
    void* mixer = nullptr;  // HMIXER
    unsigned long id = 0;
    unsigned long channels = 0;
  };
  static bool openControl(Control& control, unsigned long componentType, unsigned long controlType);
  static void closeControl(Control& control);

  Control volume_;
  Control mute_;
};

}  // namespace qelvo::platform
