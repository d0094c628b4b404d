/*
 * Feeds hand-built WAV images to parseWavImage and checks the format and samples it returns, or
 * that it refuses the image. The images come from chunk builders shared with other tests, which
 * can vary chunk order, padding and sizes. The parser returns a view into the bytes it was given,
 * so the image has to outlive the result. The last test cuts and damages one image systematically
 * and checks rules that must hold whatever the parser decides.
 */
#include "effects/wav_image.h"

#include <gtest/gtest.h>

#include "tests/unit/wav_builder.h"

namespace qelvo::effects {
namespace {

using namespace qelvo::testing;

struct Accepted {
  std::string name;
  Bytes image;
  Fmt format;
  Bytes samples;
};

TEST(WavImage, ReadsFormatAndSamplesOfEveryLayoutTheBoardCarries) {
  const Fmt mono8{1, 1, 11025, 8};
  const Fmt stereo16{1, 2, 22050, 16};
  const Fmt mono16ext{1, 1, 22050, 16, std::nullopt, true};
  const Fmt mono8fast{1, 1, 44100, 8};
  const Bytes even = pattern(400, 3);
  const Bytes odd = pattern(301, 9);
  Bytes wrongRiffSize = plainWav(mono8, even);
  wrongRiffSize[4] = 0x10;  // the RIFF size is informative; players ignore it
  // Five bytes of content need a pad byte after them. A parser that steps over the bare length
  // would look for the fmt chunk one byte too early.
  Chunk oddUnknown{"LIST", pattern(5)};

  // For the torn frame, 403 bytes at 4 per frame make 100 whole frames, so the expected samples
  // are the first 400 bytes of the same pattern.
  const std::vector<Accepted> cases = {
      {"plain 8-bit mono", plainWav(mono8, even), mono8, even},
      {"plain 16-bit stereo", plainWav(stereo16, even), stereo16, even},
      {"plain 8-bit mono 44.1 kHz", plainWav(mono8fast, odd), mono8fast, odd},
      {"18-byte fmt, fact before data", riff({fmtChunk(mono16ext), factChunk(200), dataChunk(even)}), mono16ext, even},
      {"odd data, pad byte, fact after", riff({fmtChunk(mono8), dataChunk(odd), factChunk(301)}), mono8, odd},
      {"odd data at the very end without pad", riff({fmtChunk(mono8), {"data", odd, std::nullopt, false}}), mono8, odd},
      {"odd unknown chunk with pad before fmt", riff({oddUnknown, fmtChunk(mono8), dataChunk(even)}), mono8, even},
      {"empty data chunk skipped", riff({fmtChunk(mono8), dataChunk({}), dataChunk(even)}), mono8, even},
      {"data before fmt", riff({dataChunk(even), fmtChunk(stereo16)}), stereo16, even},
      {"torn last frame left out", plainWav(stereo16, pattern(403, 3)), stereo16, pattern(400, 3)},
      {"RIFF size wrong", wrongRiffSize, mono8, even},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto wav = parseWavImage(c.image);
    ASSERT_TRUE(wav.has_value());
    EXPECT_EQ(wav->format.formatTag, 1);
    EXPECT_EQ(wav->format.channels, c.format.channels);
    EXPECT_EQ(wav->format.samplesPerSecond, c.format.rate);
    EXPECT_EQ(wav->format.bitsPerSample, c.format.bits);
    EXPECT_EQ(wav->format.blockAlign, c.format.blockAlign());
    // The byte rate follows from the other fields: 22050 frames of 4 bytes give 88200 for the
    // 16-bit stereo case.
    EXPECT_EQ(wav->format.averageBytesPerSecond, c.format.rate * c.format.blockAlign());
    EXPECT_EQ(Bytes(wav->samples.begin(), wav->samples.end()), c.samples);
    // The samples are a view into the image itself.
    EXPECT_GE(wav->samples.data(), c.image.data());
    EXPECT_LE(wav->samples.data() + wav->samples.size(), c.image.data() + c.image.size());
  }
}

TEST(WavImage, RejectsDamagedImages) {
  for (const auto& c : damagedImages()) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(parseWavImage(c.image).has_value());
  }
}

// Any prefix of an image, and any single damaged byte in its headers, is handled without
// reading outside the image (the address sanitizer build checks the reads).
TEST(WavImage, SurvivesEveryTruncationAndHeaderByteDamage) {
  const Bytes image = riff({fmtChunk({1, 1, 22050, 16, std::nullopt, true}), factChunk(20), dataChunk(pattern(40))});
  // The loop stops short of the full image, which is valid. Prefixes that cut only into the
  // samples must fail too: a data chunk longer than what is left is refused, not shortened.
  for (std::size_t n = 0; n < image.size(); ++n) {
    Bytes cut(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_FALSE(parseWavImage(cut).has_value()) << "prefix of " << n << " bytes";
  }
  // The first 58 bytes are everything before the samples: 12 for RIFF and WAVE, 26 for the 18-byte
  // fmt chunk, 12 for fact and 8 for the data header.
  for (std::size_t i = 0; i < 58; ++i) {
    for (std::uint8_t v : {0x00, 0x01, 0x7f, 0x80, 0xff}) {
      Bytes bad = image;
      bad[i] = v;
      const auto wav = parseWavImage(bad);
      // Some damage is harmless and some is not, so either answer is allowed. An accepted image
      // must still keep its samples inside the buffer and in whole frames, with a block size other
      // than zero.
      if (wav) {
        EXPECT_GE(wav->samples.data(), bad.data());
        EXPECT_LE(wav->samples.data() + wav->samples.size(), bad.data() + bad.size());
        EXPECT_EQ(wav->samples.size() % wav->format.blockAlign, 0u);
      }
    }
  }
}

}  // namespace
}  // namespace qelvo::effects
