/*
 * Turns captured sound into a take on disk. start() picks or opens a device, begins a spool file
 * and hands over two buffers; onBufferDone() then appends what each returned buffer holds and
 * queues the next one until stopFlag_ is set. That callback comes on the device's thread, so the
 * spool and unsaved_ are used under takeMutex_, while flags and slot states are atomic. The device
 * is reset or closed without holding that mutex, because the buffers it gives back need it to
 * reach the take. Saving, adopting and discarding therefore let the device go first and lock
 * afterwards.
 */
#include "recorder/recording_control.h"

#include <algorithm>
#include <cstdint>

#include "recorder/wav_file.h"

namespace qelvo::recorder {

bool isAcceptedFormat(const RecordingFormat& f) {
  const bool channels = f.channels == 1 || f.channels == 2;
  const bool rate = f.rate == 8000 || f.rate == 11025 || f.rate == 22050 || f.rate == 44100;
  const bool bits = f.bits == 8 || f.bits == 16;
  return channels && rate && bits;
}

// Rounds the fragment down to whole frames, but never below one. At 22050 bytes a second and
// 2-byte frames, 100 ms is 2205 bytes, which becomes 2204.
std::size_t captureFragmentBytes(const platform::PcmFormat& format) {
  const std::size_t frame = std::max<std::size_t>(1, format.blockAlign);
  const std::size_t bytes = static_cast<std::size_t>(format.averageBytesPerSecond) * kCaptureFragmentMs / 1000;
  return std::max(frame, bytes / frame * frame);
}

// spoolFolder_ is declared before spool_, so the spool is built from the folder already settled
// here and not from the moved-out parameter.
RecordingControl::RecordingControl(platform::AudioInputDevices& devices, std::string spoolFolder)
    : devices_(devices),
      spoolFolder_(spoolFolder.empty() ? TakeSpool::defaultFolder() : std::move(spoolFolder)),
      spool_(spoolFolder_) {
  for (auto& s : slotState_) s.store(kEmpty);
}

// The device's callback uses the slots, the mutex and the spool, so the device has to go before
// the members do.
RecordingControl::~RecordingControl() { closeDevice(); }

// A running take is not touched: its device keeps deviceFormat_, and a differing format_ only
// makes the next start() choose another device.
bool RecordingControl::setFormat(int channels, int rate, int bits) {
  const RecordingFormat wanted{channels, rate, bits};
  if (!isAcceptedFormat(wanted)) return false;
  format_ = wanted;
  return true;
}

platform::PcmFormat RecordingControl::descriptor() const {
  return platform::pcmFormat(static_cast<std::uint16_t>(format_.channels), static_cast<std::uint32_t>(format_.rate),
                             static_cast<std::uint16_t>(format_.bits));
}

std::unique_ptr<platform::AudioInput> RecordingControl::openDevice() {
  const platform::PcmFormat d = descriptor();
  return devices_.openWithFragments(
      d, [this](platform::InputBuffer& b) { onBufferDone(b); }, captureFragmentBytes(d));
}

bool RecordingControl::usableIn(const std::unique_ptr<platform::AudioInput>& device, const RecordingFormat& format,
                                const RecordingFormat& wanted) {
  return device && !device->lost() && format == wanted;
}

// A device opened ahead in another format is let go before the new one is tried, so ready_ stays
// empty when the format is unsupported. readyFormat_ is set even if opening failed, since
// usableIn() tests the pointer first.
void RecordingControl::prepare() {
  if (usableIn(device_, deviceFormat_, format_) || usableIn(ready_, readyFormat_, format_)) return;
  ready_.reset();
  if (!devices_.supports(descriptor())) return;
  ready_ = openDevice();
  readyFormat_ = format_;
}

bool RecordingControl::start() {
  const platform::PcmFormat descriptor = this->descriptor();
  // Refused before anything is changed, which is why a running take goes on.
  if (!devices_.supports(descriptor)) return false;

  if (usableIn(device_, deviceFormat_, format_)) {
    stop();  // what it holds still joins the take before this one
  } else {
    // Taken out of ready_ before closeDevice(), which would otherwise destroy it along with the
    // old device.
    std::unique_ptr<platform::AudioInput> ready = usableIn(ready_, readyFormat_, format_) ? std::move(ready_) : nullptr;
    ready_.reset();
    closeDevice();
    device_ = ready ? std::move(ready) : openDevice();
    deviceFormat_ = format_;
    // A device that does not open leaves the previous take, with its own format, for saving.
    if (!device_) return false;
  }

  // stopFlag_ is cleared only after this reset, so a buffer handed back by it is not replaced by a
  // new one.
  device_->reset();
  stopFlag_.store(false);
  for (int s = 0; s < 2; ++s) {
    slots_[s].reset();
    slotState_[s].store(kEmpty);
  }
  bool spooled = false;
  {
    // begin() removes the previous take's file, so from here on that take can no longer be saved.
    std::lock_guard lock(takeMutex_);
    spooled = spool_.begin(descriptor);
    unsaved_ = false;
  }
  spoolFailed_.store(!spooled);
  if (!spooled) {
    // Nowhere to keep it: no take at all rather than one that loses its frames.
    device_->close();
    device_.reset();
    hasTake_ = false;
    stopFlag_.store(true);
    return false;
  }
  takeFormat_ = descriptor;
  // onBufferDone() divides by this, hence at least 1.
  frameBytes_.store(std::max<std::size_t>(1, descriptor.blockAlign));
  hasTake_ = true;

  lastSlot_.store(1);  // so that the first buffer goes to slot 0
  queue(0);
  queue(1);
  return device_->start();
}

// Fills a slot with a fresh zeroed buffer and offers it to the device. The slot number travels in
// header.user so that onBufferDone() can find the slot again. Slot, state and lastSlot_ are set
// before addBuffer(), because the buffer may come back on the other thread at once; a refusal
// empties the slot again.
bool RecordingControl::queue(int slot) {
  auto buffer = std::make_unique<Buffer>();
  buffer->bytes.assign(kBufferBytes, 0);
  buffer->header.data = buffer->bytes.data();
  buffer->header.length = buffer->bytes.size();
  buffer->header.user = reinterpret_cast<void*>(static_cast<std::intptr_t>(slot));
  platform::InputBuffer& header = buffer->header;
  slots_[slot] = std::move(buffer);
  slotState_[slot].store(kQueued);
  lastSlot_.store(slot);
  if (device_ && device_->addBuffer(header)) return true;
  slotState_[slot].store(kEmpty);
  slots_[slot].reset();
  return false;
}

void RecordingControl::onBufferDone(platform::InputBuffer& header) {
  const int slot = static_cast<int>(reinterpret_cast<std::intptr_t>(header.user));
  // Only the buffer that now sits in its slot is accepted; a header that belongs to none is
  // ignored.
  if (slot < 0 || slot > 1 || !slots_[slot] || &slots_[slot]->header != &header) return;
  std::unique_ptr<Buffer> buffer = std::move(slots_[slot]);
  slotState_[slot].store(kDone);
  const std::size_t frame = frameBytes_.load();
  // A partial frame at the end is dropped: 4095 recorded bytes with 4-byte frames give 4092.
  const std::size_t whole = std::min(header.recorded, header.length) / frame * frame;
  if (whole > 0) {
    std::lock_guard lock(takeMutex_);
    if (spool_.append(buffer->bytes.data(), whole)) {
      unsaved_ = true;
    } else if (!spoolFailed_.exchange(true)) {
      stopFlag_.store(true);  // nothing more can be kept: no buffer is queued again
    }
  }
  buffer.reset();
  slotState_[slot].store(kEmpty);
  // The slots alternate. After start() lastSlot_ is 1, so the return of buffer 0 queues slot 0
  // again, and the return of buffer 1 then queues slot 1.
  if (!stopFlag_.load()) queue(1 - lastSlot_.load());
}

bool RecordingControl::pause() { return device_ ? device_->stop() : true; }

bool RecordingControl::resume() { return device_ ? device_->start() : true; }

bool RecordingControl::stop() {
  if (!device_) return true;
  // Set before the reset, so the buffers coming back are not replaced.
  stopFlag_.store(true);
  return device_->reset();
}

void RecordingControl::closeDevice() {
  ready_.reset();
  if (!device_) return;
  stop();
  device_->close();
  device_.reset();
}

bool RecordingControl::dropLostDevice() {
  if (!device_ || !device_->lost()) return false;
  closeDevice();  // hands back every buffer with what it holds
  return true;
}

bool RecordingControl::isRecording() const {
  const int slot = lastSlot_.load();
  return slotState_[slot].load() == kQueued;
}

std::int64_t RecordingControl::position() const { return device_ ? device_->position() : -1; }

platform::PcmFormat RecordingControl::takeFormat() const {
  if (hasTake_) return takeFormat_;
  platform::PcmFormat none;
  none.formatTag = 1;
  return none;
}

// Without a device position() is -1, which is below the smallest possible frame size and so counts
// as nothing captured.
bool RecordingControl::hasUnsavedFrames() const {
  {
    std::lock_guard lock(takeMutex_);
    if (unsaved_) return true;
  }
  // Captured, but still in a buffer at the device.
  return position() >= static_cast<std::int64_t>(frameBytes_.load());
}

std::vector<std::uint8_t> RecordingControl::takeBytes() const {
  std::lock_guard lock(takeMutex_);
  return spool_.readAll();
}

bool RecordingControl::save(const std::string& path, bool overwrite) {
  if (!hasTake_) return false;
  // Checked before the device is touched, so a refused name does not end the capture.
  if (!overwrite && fileExists(path)) return false;
  if (device_) {
    stopFlag_.store(true);
    device_->reset();
    const bool closed = device_->close();
    device_.reset();
    // The device is gone by now and the take still there, so a further save() goes straight to
    // writing.
    if (!closed) return false;
  }
  std::lock_guard lock(takeMutex_);
  if (!spool_.saveAs(path)) return false;
  spool_.markSaved();
  unsaved_ = false;
  return true;
}

std::vector<std::string> RecordingControl::leftoverTakes() const { return TakeSpool::unsavedLeftovers(spoolFolder_); }

// The device closes even when the file is then refused, but in that case the current take remains.
// format_ is left alone: the next start() records in the chosen format, not the adopted one.
bool RecordingControl::adoptTake(const std::string& spoolFile) {
  closeDevice();
  std::lock_guard lock(takeMutex_);
  if (!spool_.adopt(spoolFile)) return false;
  takeFormat_ = spool_.format();
  frameBytes_.store(std::max<std::size_t>(1, takeFormat_.blockAlign));
  hasTake_ = true;
  unsaved_ = spool_.dataBytes() > 0;
  spoolFailed_.store(false);
  return true;
}

void RecordingControl::discardTake() {
  closeDevice();
  std::lock_guard lock(takeMutex_);
  spool_.discard();
  unsaved_ = false;
  hasTake_ = false;
}

}  // namespace qelvo::recorder
