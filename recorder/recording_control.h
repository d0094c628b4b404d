#pragma once
// The recording control: captures the default input as one take, in a PCM format chosen
// beforehand, through two 4096-byte buffers that take turns at the device. The take is kept
// on disk while it grows (TakeSpool), so an hour costs no memory and a crash loses nothing.
//
// The GUI thread calls every operation; the device hands buffers back on its own thread.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio_input.h"
#include "recorder/take_spool.h"

namespace qelvo::recorder {

struct RecordingFormat {
  int channels = 1;
  int rate = 8000;
  int bits = 16;
  friend bool operator==(const RecordingFormat&, const RecordingFormat&) = default;
};

// Every value in its accepted set: channels 1 or 2; 8000, 11025, 22050 or 44100 Hz; 8 or 16
// bits per sample.
bool isAcceptedFormat(const RecordingFormat& format);

// The device hands captured sound over in pieces of this length: each one fills several
// buffers at once, so capture wakes the recorder a few times a second and not at every buffer.
inline constexpr int kCaptureFragmentMs = 100;
std::size_t captureFragmentBytes(const platform::PcmFormat& format);

class RecordingControl {
 public:
  static constexpr std::size_t kBufferBytes = 4096;

  // Takes are kept in `spoolFolder` while they are recorded (the user's cache when empty).
  explicit RecordingControl(platform::AudioInputDevices& devices, std::string spoolFolder = {});
  ~RecordingControl();  // ends capture and lets the device go; the take goes with it
  RecordingControl(const RecordingControl&) = delete;
  RecordingControl& operator=(const RecordingControl&) = delete;

  // Stores the format for the next take when every value is accepted; otherwise keeps the
  // one in force and fails.
  bool setFormat(int channels, int rate, int bits);
  RecordingFormat format() const { return format_; }

  // Opens the device for the next take ahead of time, in the current format, so that the take
  // starts from a capture that is already running. Nothing to do where one is open in it
  // (the last take's device stays open until the next take or a save).
  void prepare();
  // Begins a new, empty take in the current format (discarding the previous one once the
  // device has opened), with the sound from this moment on. Fails when the device refuses the
  // format (the running take, if any, goes on) or cannot be opened (capture has ended; the
  // previous take stays for saving).
  bool start();
  // Halts capture; the take and the device stay. Without a device: nothing to do.
  bool pause();
  // Captures again into the same take. Without a device: nothing to do.
  bool resume();
  // Ends capture: every buffer comes back with what it holds and none is queued again; the
  // device stays open and its position goes back to 0.
  bool stop();
  // The most recently queued buffer is with the device and not yet handed back.
  bool isRecording() const;
  // When the device went away (the sound server ended): lets it go, keeping what it had
  // captured in the take for saving, and says so. Record opens a device afresh.
  bool dropLostDevice();
  // Bytes captured by the device since capture started; −1 without a device.
  std::int64_t position() const;

  // The PCM descriptor of the take (format tag 1 and every other field 0 before the first).
  platform::PcmFormat takeFormat() const;
  bool hasTake() const { return hasTake_; }
  // The take has frames that no save has written yet (in the take or still at the device).
  bool hasUnsavedFrames() const;
  // The take's frames in capture order, as one block.
  std::vector<std::uint8_t> takeBytes() const;
  // The take could not be kept (a full disk): capture has ended, what was kept stays.
  bool spoolFailed() const { return spoolFailed_.load(); }

  // The take of an earlier run that ended before it was saved, found in the spool folder.
  std::vector<std::string> leftoverTakes() const;
  // Makes such a take the current one (the device closes first), unsaved; false when the file
  // holds no such take.
  bool adoptTake(const std::string& spoolFile);
  // Gives the take up for good: its file goes.
  void discardTake();

  // Ends capture and closes the device, then writes the take as a WAV file. With overwrite
  // not set, an existing file makes it fail. Fails when there is no take or the file cannot be
  // written; the take stays either way.
  bool save(const std::string& path, bool overwrite);

 private:
  struct Buffer {
    std::vector<std::uint8_t> bytes;
    platform::InputBuffer header;
  };
  enum SlotState : int { kEmpty, kQueued, kDone };

  platform::PcmFormat descriptor() const;  // of the current format
  std::unique_ptr<platform::AudioInput> openDevice();
  static bool usableIn(const std::unique_ptr<platform::AudioInput>& device, const RecordingFormat& format,
                       const RecordingFormat& wanted);
  void onBufferDone(platform::InputBuffer& header);
  bool queue(int slot);
  void closeDevice();  // ends capture first

  platform::AudioInputDevices& devices_;
  RecordingFormat format_;
  std::unique_ptr<platform::AudioInput> device_;  // GUI thread only, as the three below
  RecordingFormat deviceFormat_;
  std::unique_ptr<platform::AudioInput> ready_;  // opened ahead for the next take
  RecordingFormat readyFormat_;
  std::atomic<bool> stopFlag_{true};

  // The two slots: their buffers change hands between the GUI thread (only while no buffer is
  // with the device) and the device's thread; their states are read from the GUI thread.
  std::array<std::unique_ptr<Buffer>, 2> slots_;
  std::array<std::atomic<int>, 2> slotState_{};
  std::atomic<int> lastSlot_{1};

  platform::PcmFormat takeFormat_{};
  std::atomic<std::size_t> frameBytes_{1};
  bool hasTake_ = false;
  std::string spoolFolder_;
  std::atomic<bool> spoolFailed_{false};
  mutable std::mutex takeMutex_;  // guards the two below
  TakeSpool spool_;
  bool unsaved_ = false;
};

}  // namespace qelvo::recorder
