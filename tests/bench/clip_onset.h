#pragma once
// Where a built-in clip first gets loud, on the scale of the board sink's monitor, so a bench
// can take it off the time a clip was heard.
#include <cstdint>
#include <cstdlib>

#include "assets/sound_assets.h"
#include "effects/wav_image.h"
#include "tests/bench/monitor_tap.h"

namespace qelvo::bench {

// Seconds into clip `number` of its first sample above MonitorTap::kLoud.
inline double clipFirstLoud(int number) {
  const auto wav = effects::parseWavImage(assets::sound(number));
  const auto& f = wav->format;
  const std::size_t frames = wav->samples.size() / f.blockAlign;
  for (std::size_t i = 0; i < frames; ++i) {
    const std::uint8_t* p = wav->samples.data() + i * f.blockAlign;
    for (int ch = 0; ch < f.channels; ++ch) {
      const int v =
          f.bitsPerSample == 8 ? (p[ch] - 128) * 256 : static_cast<std::int16_t>(p[2 * ch] | (p[2 * ch + 1] << 8));
      if (std::abs(v) > MonitorTap::kLoud) return static_cast<double>(i) / f.samplesPerSecond;
    }
  }
  return 0;
}

}  // namespace qelvo::bench
