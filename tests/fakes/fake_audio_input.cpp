/*
 * Simulates recording devices in memory: open() makes an input, the code under test queues buffers
 * on it and starts it, and capture() copies bytes into those buffers and reports full ones through
 * the done callback. The device object and its inputs share one State, whose single mutex also
 * guards the InputState of each stream. Callbacks run with that mutex released, because it is not
 * recursive and a callback may want to queue the buffer again or ask for the position.
 */
#include "tests/fakes/fake_audio_input.h"

#include <utility>

#include <algorithm>
#include <cstring>
#include <deque>
#include <thread>

namespace qelvo::fakes {

using platform::AudioInput;
using platform::InputBuffer;
using platform::PcmFormat;

namespace {

// One opened stream, shared by the input object and the device list, so it survives a callback
// that destroys the input during capture(). The queue borrows its buffers: they must stay alive
// until they are handed back.
struct InputState {
  AudioInput::BufferDone done;
  std::deque<InputBuffer*> queue;
  bool started = false;
  bool closed = false;
  bool lost = false;  // the server went away while it was open
  // Bytes captured since the open or the last reset; stop() leaves it as it is.
  std::int64_t position = 0;
};

}  // namespace

// The inputs hold this through a shared_ptr too, so one that outlives the device object can still
// lock the mutex.
struct FakeAudioInputDevices::State {
  mutable std::mutex mutex;
  int count = 1;
  bool supported = true;
  bool failOpen = false;
  bool otherThread = false;
  bool serverGone = false;
  std::vector<std::string> calls;
  std::vector<PcmFormat> formats;
  std::shared_ptr<InputState> current;              // the newest
  std::vector<std::shared_ptr<InputState>> inputs;  // every one opened
  std::vector<std::size_t> fragments;
  std::size_t nextFragment = 0;
};

namespace {

class FakeAudioInput : public AudioInput {
 public:
  FakeAudioInput(std::shared_ptr<FakeAudioInputDevices::State> state, std::shared_ptr<InputState> input)
      : state_(std::move(state)), input_(std::move(input)) {}
  ~FakeAudioInput() override { close(); }

  bool addBuffer(InputBuffer& buffer) override {
    std::lock_guard lock(state_->mutex);
    // Logged before the closed check, so a refused call shows up in calls() as well.
    state_->calls.push_back("add");
    if (input_->closed) return false;
    buffer.recorded = 0;
    input_->queue.push_back(&buffer);
    return true;
  }

  bool start() override {
    std::lock_guard lock(state_->mutex);
    state_->calls.push_back("start");
    // After a loss start() and stop() fail, yet buffers can still be added, and reset() or close()
    // still hands them back.
    if (input_->closed || input_->lost) return false;
    input_->started = true;
    return true;
  }

  bool stop() override {
    InputBuffer* partial = nullptr;
    {
      std::lock_guard lock(state_->mutex);
      state_->calls.push_back("stop");
      if (input_->closed || input_->lost) return false;
      input_->started = false;
      // capture() fills the front buffer and pops it once full, so a partly filled one can only be
      // at the front. It goes back with the bytes it has; untouched buffers stay queued for the
      // next start().
      if (!input_->queue.empty() && input_->queue.front()->recorded > 0) {
        partial = input_->queue.front();
        input_->queue.pop_front();
      }
    }
    if (partial) input_->done(*partial);
    return true;
  }

  bool reset() override { return resetAs("reset"); }

  bool lost() override {
    std::lock_guard lock(state_->mutex);
    return input_->lost;
  }

  std::int64_t position() override {
    std::lock_guard lock(state_->mutex);
    return input_->closed ? -1 : input_->position;
  }

  bool close() override {
    {
      std::lock_guard lock(state_->mutex);
      if (input_->closed) return false;
    }
    // The closed flag is set after this call, since resetAs() returns early on a closed input and
    // would hand nothing back. The check above makes a second close(), such as the destructor's
    // after an explicit one, return false without another log entry.
    resetAs("close");
    std::lock_guard lock(state_->mutex);
    input_->closed = true;
    return true;
  }

 private:
  bool resetAs(const char* what) {
    std::deque<InputBuffer*> back;
    bool otherThread = false;
    {
      std::lock_guard lock(state_->mutex);
      state_->calls.push_back(what);
      if (input_->closed) return false;
      input_->started = false;
      input_->position = 0;
      // Emptying the queue under the lock keeps capture() from writing into buffers that are on
      // their way back. A buffer the callback queues again lands in the new queue, not in the loop
      // below.
      back.swap(input_->queue);
      otherThread = state_->otherThread;
    }
    auto handBack = [&] {
      for (InputBuffer* b : back) input_->done(*b);
    };
    if (otherThread) {
      std::thread device(handBack);
      // The join makes the caller wait until the callbacks have returned, so a lock it holds that
      // a callback also needs would deadlock.
      device.join();
    } else {
      handBack();
    }
    return true;
  }

  std::shared_ptr<FakeAudioInputDevices::State> state_;
  std::shared_ptr<InputState> input_;
};

}  // namespace

FakeAudioInputDevices::FakeAudioInputDevices() : state_(std::make_shared<State>()) {}
FakeAudioInputDevices::~FakeAudioInputDevices() = default;

int FakeAudioInputDevices::count() {
  std::lock_guard lock(state_->mutex);
  return state_->serverGone ? 0 : state_->count;
}

bool FakeAudioInputDevices::supports(const PcmFormat&) {
  std::lock_guard lock(state_->mutex);
  state_->calls.push_back("query");
  return state_->supported && state_->count > 0 && !state_->serverGone;
}

std::unique_ptr<AudioInput> FakeAudioInputDevices::open(const PcmFormat& format, AudioInput::BufferDone done) {
  std::lock_guard lock(state_->mutex);
  state_->calls.push_back("open " + std::to_string(format.channels) + "/" + std::to_string(format.samplesPerSecond) +
                          "/" + std::to_string(format.bitsPerSample));
  // A failed open is in the call log but adds no format or fragment size, and the newest input
  // stays the one before.
  if (state_->failOpen || state_->count <= 0 || state_->serverGone) return nullptr;
  state_->formats.push_back(format);
  // The exchange leaves 0 behind, so a plain open() after this one records 0.
  state_->fragments.push_back(std::exchange(state_->nextFragment, 0));
  auto input = std::make_shared<InputState>();
  input->done = std::move(done);
  state_->current = input;
  state_->inputs.push_back(input);
  return std::make_unique<FakeAudioInput>(state_, input);
}

std::unique_ptr<AudioInput> FakeAudioInputDevices::openWithFragments(const PcmFormat& format,
                                                                     AudioInput::BufferDone done,
                                                                     std::size_t fragmentBytes) {
  {
    std::lock_guard lock(state_->mutex);
    state_->nextFragment = fragmentBytes;
  }
  return open(format, std::move(done));
}

void FakeAudioInputDevices::setCount(int count) {
  std::lock_guard lock(state_->mutex);
  state_->count = count;
}

void FakeAudioInputDevices::setSupported(bool supported) {
  std::lock_guard lock(state_->mutex);
  state_->supported = supported;
}

void FakeAudioInputDevices::setFailOpen(bool fail) {
  std::lock_guard lock(state_->mutex);
  state_->failOpen = fail;
}

void FakeAudioInputDevices::setServerGone(bool gone) {
  std::lock_guard lock(state_->mutex);
  state_->serverGone = gone;
  // The loss sticks to an input: the server's return does not clear it, so recording again takes a
  // new open().
  if (gone)
    for (const auto& input : state_->inputs)
      if (!input->closed) input->lost = true;
}

void FakeAudioInputDevices::setReturnOnOtherThread(bool on) {
  std::lock_guard lock(state_->mutex);
  state_->otherThread = on;
}

std::size_t FakeAudioInputDevices::capture(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::shared_ptr<InputState>> inputs;
  std::shared_ptr<InputState> newest;
  {
    std::lock_guard lock(state_->mutex);
    // Working on a copy lets a callback open another input during the loop; that one hears sound
    // from the next capture() on.
    inputs = state_->inputs;
    newest = state_->current;
  }
  std::size_t landedInNewest = 0;
  // Every open input hears the same sound, as streams of one source do.
  for (const auto& input : inputs) {
    std::size_t landed = 0;
    std::size_t offset = 0;
    while (offset < bytes.size()) {
      InputBuffer* full = nullptr;
      {
        std::lock_guard lock(state_->mutex);
        if (input->closed || input->lost || !input->started || input->queue.empty()) break;
        InputBuffer* b = input->queue.front();
        // With 10 bytes and two queued buffers of 4, the passes copy 4 and 4, then the empty queue
        // ends the loop with 8 landed and 2 dropped. If the callback queues a buffer again, a
        // third pass puts the last 2 in it.
        const std::size_t n = std::min(bytes.size() - offset, b->length - b->recorded);
        std::memcpy(b->data + b->recorded, bytes.data() + offset, n);
        b->recorded += n;
        offset += n;
        landed += n;
        input->position += static_cast<std::int64_t>(n);
        if (b->recorded == b->length) {
          full = b;
          input->queue.pop_front();
        }
      }
      if (full) input->done(*full);
    }
    if (input == newest) landedInNewest = landed;
  }
  return landedInNewest;
}

std::size_t FakeAudioInputDevices::capture(std::size_t count, std::uint8_t value) {
  return capture(std::vector<std::uint8_t>(count, value));
}

bool FakeAudioInputDevices::hasOpenInput() const {
  std::lock_guard lock(state_->mutex);
  // Looks at the newest input alone: once that is closed the answer is false, even if an older one
  // is still open.
  return state_->current && !state_->current->closed;
}

bool FakeAudioInputDevices::started() const {
  std::lock_guard lock(state_->mutex);
  return state_->current && !state_->current->closed && state_->current->started;
}

std::size_t FakeAudioInputDevices::queuedBuffers() const {
  std::lock_guard lock(state_->mutex);
  return state_->current && !state_->current->closed ? state_->current->queue.size() : 0;
}

std::int64_t FakeAudioInputDevices::position() const {
  std::lock_guard lock(state_->mutex);
  return state_->current && !state_->current->closed ? state_->current->position : -1;
}

std::vector<std::string> FakeAudioInputDevices::calls() const {
  std::lock_guard lock(state_->mutex);
  return state_->calls;
}

std::vector<PcmFormat> FakeAudioInputDevices::openedFormats() const {
  std::lock_guard lock(state_->mutex);
  return state_->formats;
}

std::vector<std::size_t> FakeAudioInputDevices::openedFragments() const {
  std::lock_guard lock(state_->mutex);
  return state_->fragments;
}

}  // namespace qelvo::fakes
