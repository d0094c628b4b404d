#include "effects/mixed_outputs.h"

#include <algorithm>
#include <atomic>

namespace qelvo::effects {
namespace {

// Both outputs are fed in steps of 10 ms of sound: a write may block until its output has
// room, so a whole clip written to one before the other would reach the second only once the
// first had played it.
class OutputPair : public platform::AudioOutput {
 public:
  OutputPair(std::unique_ptr<platform::AudioOutput> main, std::unique_ptr<platform::AudioOutput> mix,
             const platform::PcmFormat& format)
      : main_(std::move(main)), mix_(std::move(mix)) {
    const std::size_t frame = std::max<std::size_t>(1, format.blockAlign);
    step_ = std::max<std::size_t>(1, format.averageBytesPerSecond / 100 / frame) * frame;
  }

  bool write(const std::uint8_t* data, std::size_t size) override {
    for (std::size_t done = 0; done < size;) {
      const std::size_t n = std::min(step_, size - done);
      if (!main_->write(data + done, n)) return false;
      if (!mixFailed_.load() && !mix_->write(data + done, n)) mixFailed_ = true;
      done += n;
    }
    return true;
  }

  void drain() override {
    main_->drain();
    if (!mixFailed_.load()) mix_->drain();
  }

  void reset() override {
    main_->reset();
    mix_->reset();
  }

 private:
  std::unique_ptr<platform::AudioOutput> main_;
  std::unique_ptr<platform::AudioOutput> mix_;
  std::size_t step_ = 1;
  std::atomic<bool> mixFailed_{false};
};

}  // namespace

void MixedOutputs::setMixSink(const std::string& sink) {
  std::lock_guard lock(mutex_);
  sink_ = sink;
}

std::string MixedOutputs::mixSink() const {
  std::lock_guard lock(mutex_);
  return sink_;
}

std::unique_ptr<platform::AudioOutput> MixedOutputs::open(const platform::PcmFormat& format) {
  auto main = primary_.open(format);
  const std::string sink = mixSink();
  if (!main || sink.empty() || !openOnSink_) return main;
  auto mix = openOnSink_(sink, format);
  if (!mix) return main;
  return std::make_unique<OutputPair>(std::move(main), std::move(mix), format);
}

}  // namespace qelvo::effects
