#pragma once
// The system's master output volume (written, never read).

namespace qelvo::platform {

// The mixer lines and answers keep the numbers the mixer interface gives them.
enum class MasterLine : int { Speakers = 4 };
// What open() found: volume and mute, volume only, mute only, or nothing usable.
enum class MasterOpen : int { VolumeAndMute = 1, VolumeOnly = -2, MuteOnly = -1, Neither = 0 };
// What close() ends.
enum class MasterControls : int { VolumeAndMute = 2 };

class MasterVolume {
 public:
  virtual ~MasterVolume() = default;
  // Opens the master line of the given kind.
  virtual MasterOpen open(MasterLine line) = 0;
  // Raw levels 0 … 65535 for the left and the right channel.
  virtual void set(unsigned left, unsigned right) = 0;
  virtual void close(MasterControls what) = 0;
};

}  // namespace qelvo::platform
