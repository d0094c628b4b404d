/*
 * Stands in for a playback device by appending the bytes of each output to a Stream record that
 * tests inspect. The factory and its outputs share one State with a mutex and a condition
 * variable; writers block on the variable to imitate a slow open or a full buffer, and waitFor()
 * blocks on it until the records satisfy a test. A change that could end one of these waits
 * therefore has to notify it.
 */
#include "tests/fakes/fake_audio_output.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace qelvo::fakes {

struct FakeAudioOutputFactory::State {
  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  std::vector<std::shared_ptr<Stream>> streams;
  bool failOpen = false;
  bool holding = false;
  int openCalls = 0;
  std::vector<platform::PcmFormat> prepared;
  int waitingOpens = 0;
  std::size_t capacity = 0;
  std::size_t takenAtOnce = 0;
};

namespace {

// A reset is final for an output: reset_ is not cleared again, so later writes fail and a later
// drain() does not count as completed.
class FakeAudioOutput : public platform::AudioOutput {
 public:
  FakeAudioOutput(std::shared_ptr<FakeAudioOutputFactory::State> state,
                  std::shared_ptr<FakeAudioOutputFactory::Stream> stream, bool opening)
      : state_(std::move(state)), stream_(std::move(stream)), opening_(opening) {}

  ~FakeAudioOutput() override {
    std::lock_guard lock(state_->mutex);
    stream_->closed = true;
    state_->changed.notify_all();
  }

  bool write(const std::uint8_t* data, std::size_t size) override {
    std::unique_lock lock(state_->mutex);
    if (opening_) {
      ++state_->waitingOpens;
      state_->changed.notify_all();
      // Waiting releases the mutex, so releaseOpens() or reset() can get in from another thread.
      // After a reset the loop below returns false before storing a byte.
      state_->changed.wait(lock, [&] { return !state_->holding || reset_; });
      --state_->waitingOpens;
      state_->changed.notify_all();
      opening_ = false;
    }
    while (size > 0) {
      if (reset_) return false;
      std::size_t room = size;
      if (state_->capacity != 0) {
        // With a capacity of 100, 80 bytes stored and 50 to write, room is 20; the other 30 then
        // wait. The inner min keeps the unsigned subtraction from wrapping when the capacity was
        // lowered below what is already stored.
        room = std::min(size, state_->capacity - std::min(state_->capacity, stream_->written.size()));
        if (room == 0) {
          // Stored bytes are not used up, so room comes only from a new capacity; a reset ends the
          // wait through the check at the top of the loop.
          state_->changed.wait(lock);
          continue;
        }
      }
      stream_->written.insert(stream_->written.end(), data, data + room);
      data += room;
      size -= room;
      state_->changed.notify_all();
    }
    return !reset_;
  }

  std::size_t writeNow(const std::uint8_t* data, std::size_t size) override {
    std::lock_guard lock(state_->mutex);
    // An output opened while opens were held takes nothing here until a first write() has finished
    // waiting, even if opens were released before.
    if (opening_ || reset_) return 0;
    // The limit applies to each call and ignores the capacity: with a limit of 10, two calls of 8
    // bytes both go in whole.
    const std::size_t n = std::min(size, state_->takenAtOnce);
    stream_->written.insert(stream_->written.end(), data, data + n);
    stream_->writtenAtOnce += n;
    state_->changed.notify_all();
    return n;
  }

  void drain() override {
    std::lock_guard lock(state_->mutex);
    if (!reset_) stream_->drained = true;
    state_->changed.notify_all();
  }

  void reset() override {
    std::lock_guard lock(state_->mutex);
    reset_ = true;
    ++stream_->resets;
    state_->changed.notify_all();
  }

 private:
  std::shared_ptr<FakeAudioOutputFactory::State> state_;
  std::shared_ptr<FakeAudioOutputFactory::Stream> stream_;
  bool reset_ = false;  // guarded by state_->mutex
  bool opening_;        // the first write waits until opens are released (or a reset)
};

}  // namespace

FakeAudioOutputFactory::FakeAudioOutputFactory() : state_(std::make_shared<State>()) {}

// Frees writers still waiting for their open; their outputs keep the State alive after the factory
// is gone.
FakeAudioOutputFactory::~FakeAudioOutputFactory() { releaseOpens(); }

std::unique_ptr<platform::AudioOutput> FakeAudioOutputFactory::open(const platform::PcmFormat& format) {
  std::lock_guard lock(state_->mutex);
  ++state_->openCalls;
  auto stream = std::make_shared<Stream>();
  stream->format = format;
  state_->streams.push_back(stream);
  state_->changed.notify_all();
  if (state_->failOpen) {
    // Waiters notified above cannot look before the lock is released, so they see a failed stream
    // as closed already.
    stream->closed = true;
    return nullptr;
  }
  return std::make_unique<FakeAudioOutput>(state_, stream, state_->holding);
}

void FakeAudioOutputFactory::setFailOpen(bool fail) {
  std::lock_guard lock(state_->mutex);
  state_->failOpen = fail;
}

void FakeAudioOutputFactory::holdOpens() {
  std::lock_guard lock(state_->mutex);
  state_->holding = true;
}

void FakeAudioOutputFactory::releaseOpens() {
  std::lock_guard lock(state_->mutex);
  state_->holding = false;
  state_->changed.notify_all();
}

void FakeAudioOutputFactory::setCapacity(std::size_t bytes) {
  std::lock_guard lock(state_->mutex);
  state_->capacity = bytes;
  state_->changed.notify_all();
}

void FakeAudioOutputFactory::setTakenAtOnce(std::size_t bytes) {
  std::lock_guard lock(state_->mutex);
  state_->takenAtOnce = bytes;
}

std::vector<FakeAudioOutputFactory::Stream> FakeAudioOutputFactory::streams() const {
  std::lock_guard lock(state_->mutex);
  return snapshotLocked();
}

// The caller must hold the mutex. The streams are copied whole, so tests can read them later while
// writers go on.
std::vector<FakeAudioOutputFactory::Stream> FakeAudioOutputFactory::snapshotLocked() const {
  std::vector<Stream> out;
  out.reserve(state_->streams.size());
  for (const auto& s : state_->streams) out.push_back(*s);
  return out;
}

bool FakeAudioOutputFactory::waitFor(const std::function<bool(const std::vector<Stream>&)>& pred,
                                     std::chrono::milliseconds timeout) const {
  std::unique_lock lock(state_->mutex);
  // The condition runs with the mutex held, so it must judge by the streams it is given; calling
  // streams() or another locking method of the factory from it would deadlock.
  return state_->changed.wait_for(lock, timeout, [&] { return pred(snapshotLocked()); });
}

void FakeAudioOutputFactory::prepare(const platform::PcmFormat& format) {
  std::lock_guard lock(state_->mutex);
  state_->prepared.push_back(format);
}

std::vector<platform::PcmFormat> FakeAudioOutputFactory::prepared() const {
  std::lock_guard lock(state_->mutex);
  return state_->prepared;
}

int FakeAudioOutputFactory::openCalls() const {
  std::lock_guard lock(state_->mutex);
  return state_->openCalls;
}

int FakeAudioOutputFactory::waitingOpens() const {
  std::lock_guard lock(state_->mutex);
  return state_->waitingOpens;
}

}  // namespace qelvo::fakes
