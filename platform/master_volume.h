#pragma once
// The system's master output volume (written, never read).

namespace qelvo::platform {

class MasterVolume {
 public:
  virtual ~MasterVolume() = default;
  // Opens the master line of the given kind (4 = speakers). Returns 1 when volume and
  // mute are both available, -2 volume only, -1 mute only, 0 neither.
  virtual int open(int lineKind) = 0;
  // Raw levels 0 … 65535 for the left and the right channel.
  virtual void set(unsigned left, unsigned right) = 0;
  // 2 closes both the volume and the mute control.
  virtual void close(int what) = 0;
};

}  // namespace qelvo::platform
