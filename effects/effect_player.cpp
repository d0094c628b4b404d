#include "effects/effect_player.h"

#include <algorithm>
#include <atomic>
#include <system_error>

#include "effects/wav_image.h"

namespace qelvo::effects {

struct EffectPlayer::Clip {
  std::vector<std::uint8_t> samples;
  platform::PcmFormat format;
  bool loop = false;
  std::size_t written = 0;  // written by play() itself, before the worker started

  std::mutex mutex;  // guards stopped and output
  bool stopped = false;
  // Opened by play, fed and closed by the worker; stop all resets it, opening or not.
  std::unique_ptr<platform::AudioOutput> output;
  std::atomic<bool> finished{false};  // the worker has nothing left to do
};

EffectPlayer::EffectPlayer(platform::AudioOutputFactory& outputs) : outputs_(outputs) {}

EffectPlayer::~EffectPlayer() {
  stopAll();
  std::vector<Worker> workers;
  {
    std::lock_guard lock(mutex_);
    workers.swap(workers_);
  }
  for (auto& w : workers) w.thread.join();
}

bool EffectPlayer::play(std::span<const std::uint8_t> image, bool loop) {
  const auto wav = parseWavImage(image);
  if (!wav) return false;

  auto clip = std::make_shared<Clip>();
  // The output is asked for first, so the device gets ready while the samples are copied
  // and the worker starts.
  clip->output = outputs_.open(wav->format);
  // An output that is open already (one kept ready) starts at once, here, rather than when the
  // worker gets to run.
  if (clip->output) clip->written = clip->output->writeNow(wav->samples.data(), wav->samples.size());
  clip->samples.assign(wav->samples.begin(), wav->samples.end());
  clip->format = wav->format;
  clip->loop = loop;

  std::vector<std::thread> finished;
  bool started = true;
  {
    std::lock_guard lock(mutex_);
    joinFinishedLocked(finished);
    try {
      std::thread thread([this, clip] { stream(*clip); });
      sounding_.push_back(clip);
      workers_.push_back({clip, std::move(thread)});
    } catch (const std::system_error&) {
      started = false;  // no thread to be had: the clip stays silent
    }
  }
  for (auto& t : finished) t.join();
  return started;
}

void EffectPlayer::stopAll() {
  std::vector<std::thread> finished;
  {
    std::lock_guard lock(mutex_);
    for (const auto& clip : sounding_) {
      std::lock_guard clipLock(clip->mutex);
      clip->stopped = true;
      if (clip->output) clip->output->reset();
    }
    sounding_.clear();
    joinFinishedLocked(finished);
  }
  for (auto& t : finished) t.join();
}

void EffectPlayer::prepare(std::span<const std::uint8_t> image) {
  if (const auto wav = parseWavImage(image)) outputs_.prepare(wav->format);
}

std::size_t EffectPlayer::soundingCount() const {
  std::lock_guard lock(mutex_);
  return sounding_.size();
}

// Hands over the threads of workers that are done; joining them takes no time.
void EffectPlayer::joinFinishedLocked(std::vector<std::thread>& out) {
  auto done =
      std::stable_partition(workers_.begin(), workers_.end(), [](const Worker& w) { return !w.clip->finished.load(); });
  for (auto it = done; it != workers_.end(); ++it) out.push_back(std::move(it->thread));
  workers_.erase(done, workers_.end());
}

void EffectPlayer::stream(Clip& clip) {
  // Only this worker replaces clip.output, and only at its end.
  if (platform::AudioOutput* output = clip.output.get()) {
    bool ok = true;
    std::size_t from = clip.written;
    do {
      ok = output->write(clip.samples.data() + from, clip.samples.size() - from);
      from = 0;
    } while (ok && clip.loop);
    if (ok) output->drain();
  }
  std::unique_ptr<platform::AudioOutput> done;
  {
    std::lock_guard lock(clip.mutex);
    done = std::move(clip.output);
  }
  done.reset();
  {
    std::lock_guard lock(mutex_);
    std::erase_if(sounding_, [&](const std::shared_ptr<Clip>& c) { return c.get() == &clip; });
  }
  clip.finished.store(true);
}

}  // namespace qelvo::effects
