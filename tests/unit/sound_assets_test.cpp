// The built-in clips: every embedded WAV image has exactly the format, length and chunk layout
// the board's catalogue lists, and the lookup hands out the embedded bytes themselves.
#include "assets/sound_assets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace {

using qelvo::assets::sound;

struct Chunk {
  std::string tag;
  std::uint32_t size;
};

// The sizes in a row depend on each other: fileBytes is 12 plus, for each chunk, 8 bytes of
// header, the body and a pad byte if the body is odd. Clip 20 gives 12 + 24 + (8 + 30763 + 1) + 12
// = 30820.
struct ClipCase {
  int number;
  std::size_t fileBytes;
  int channels;
  std::uint32_t rate;
  int bits;
  int align;
  std::uint32_t dataBytes;
  std::vector<Chunk> chunks;  // after the 12-byte RIFF header, in file order
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ClipCase; a failing parameter then prints as SFX7 instead of raw bytes.
void PrintTo(const ClipCase& c, std::ostream* os) { *os << "SFX" << c.number; }

// The common layout, whose headers take 12 + 24 + 8 = 44 bytes ahead of the samples.
std::vector<Chunk> plain(std::uint32_t data) { return {{"fmt ", 16}, {"data", data}}; }

const std::vector<ClipCase>& catalogue() {
  // Built on the first call and kept until exit, so the returned reference stays valid for every
  // caller.
  static const std::vector<ClipCase> cases = {
      {1, 190044, 2, 11025, 16, 4, 190000, plain(190000)},
      {2, 80044, 2, 11025, 16, 4, 80000, plain(80000)},
      {3, 800044, 2, 11025, 16, 4, 800000, plain(800000)},
      {4, 160044, 2, 11025, 16, 4, 160000, plain(160000)},
      {5, 280044, 2, 11025, 16, 4, 280000, plain(280000)},
      {6, 310044, 2, 11025, 16, 4, 310000, plain(310000)},
      {7, 460044, 2, 22050, 16, 4, 460000, plain(460000)},
      {8, 327728, 2, 22050, 16, 4, 327684, plain(327684)},
      {9, 100044, 2, 11025, 16, 4, 100000, plain(100000)},
      {10, 100044, 2, 11025, 16, 4, 100000, plain(100000)},
      {11, 400044, 2, 11025, 16, 4, 400000, plain(400000)},
      {12, 350044, 2, 11025, 16, 4, 350000, plain(350000)},
      {13, 500044, 2, 11025, 16, 4, 500000, plain(500000)},
      {14, 7528, 1, 11025, 8, 1, 7484, plain(7484)},
      {15, 329364, 2, 22050, 16, 4, 329320, plain(329320)},
      {16, 230044, 2, 22050, 16, 4, 230000, plain(230000)},
      {17, 578808, 2, 22050, 16, 4, 578764, plain(578764)},
      {18, 111418, 1, 22050, 16, 2, 111360, {{"fmt ", 18}, {"fact", 4}, {"data", 111360}}},
      {19, 110044, 2, 11025, 16, 4, 110000, plain(110000)},
      {20, 30820, 1, 11025, 8, 1, 30763, {{"fmt ", 16}, {"data", 30763}, {"fact", 4}}},
      {21, 120044, 2, 11025, 16, 4, 120000, plain(120000)},
      {22, 90044, 2, 11025, 16, 4, 90000, plain(90000)},
      {23, 326880, 2, 22050, 16, 4, 326836, plain(326836)},
      {24, 158170, 1, 44100, 8, 1, 158126, plain(158126)},
      {25, 700044, 2, 11025, 16, 4, 700000, plain(700000)},
      {26, 470044, 2, 11025, 16, 4, 470000, plain(470000)},
  };
  return cases;
}

// Each byte is widened before its shift, because a top byte of 0x80 or more would otherwise reach
// the sign bit of int. There is no bounds check: at + 4 must not exceed the size.
std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}
std::uint16_t le16(std::span<const std::uint8_t> b, std::size_t at) { return std::uint16_t(b[at] | b[at + 1] << 8); }
// The length is passed because the four bytes have no terminator; the trailing space of "fmt " is
// part of the tag.
std::string tag(std::span<const std::uint8_t> b, std::size_t at) {
  return std::string(reinterpret_cast<const char*>(b.data() + at), 4);
}

// Walks the chunk list after the RIFF header; each chunk's body is padded to an even length.
// Also returns where each chunk's body starts.
std::vector<Chunk> chunksOf(std::span<const std::uint8_t> image, std::vector<std::size_t>& bodies) {
  std::vector<Chunk> chunks;
  std::size_t at = 12;
  // A tail shorter than a chunk header ends the walk, and the check after the loop then reports
  // it.
  while (at + 8 <= image.size()) {
    const std::uint32_t size = le32(image, at + 4);
    chunks.push_back({tag(image, at), size});
    bodies.push_back(at + 8);
    // The pad byte is not counted in size: clip 20's data chunk at 36 with 30763 bytes moves on by
    // 8 + 30763 + 1 to 30808.
    at += 8 + size + (size & 1u);
  }
  // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that returns a
  // value.
  EXPECT_EQ(at, image.size()) << "chunks do not end exactly at the end of the file";
  return chunks;
}

class SoundAssetTest : public testing::TestWithParam<ClipCase> {};

TEST_P(SoundAssetTest, ImageMatchesTheCatalogue) {
  const ClipCase& c = GetParam();
  const std::span<const std::uint8_t> image = sound(c.number);
  // Fatal, because the reads below index the image without checking its length.
  ASSERT_EQ(image.size(), c.fileBytes);
  ASSERT_EQ(tag(image, 0), "RIFF");
  // The RIFF size leaves out its own tag and size field, the first 8 bytes.
  EXPECT_EQ(le32(image, 4), c.fileBytes - 8);
  ASSERT_EQ(tag(image, 8), "WAVE");

  std::vector<std::size_t> bodies;
  const std::vector<Chunk> chunks = chunksOf(image, bodies);
  // Fatal, because the loop indexes both lists with one counter and bodies[0] is read afterwards.
  ASSERT_EQ(chunks.size(), c.chunks.size());
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    EXPECT_EQ(chunks[i].tag, c.chunks[i].tag) << "chunk " << i;
    EXPECT_EQ(chunks[i].size, c.chunks[i].size) << "chunk " << i;
  }

  // Every catalogue row lists "fmt " first, so the first body is the format block.
  const std::size_t fmt = bodies[0];
  EXPECT_EQ(le16(image, fmt), 1) << "linear PCM";
  EXPECT_EQ(le16(image, fmt + 2), c.channels);
  EXPECT_EQ(le32(image, fmt + 4), c.rate);
  // For clip 1 that is 11025 * 4 = 44100 bytes per second.
  EXPECT_EQ(le32(image, fmt + 8), c.rate * std::uint32_t(c.align)) << "byte rate";
  EXPECT_EQ(le16(image, fmt + 12), c.align);
  EXPECT_EQ(le16(image, fmt + 14), c.bits);
  // Looks only at the catalogue row, catching a typing slip there: 2 * 16 / 8 = 4.
  EXPECT_EQ(c.align, c.channels * c.bits / 8);
  // Clip 18 is the row with the 18-byte form, which adds a two-byte field after the usual 16.
  if (chunks[0].size == 18) {
    EXPECT_EQ(le16(image, fmt + 16), 0) << "extra-size field";
  }

  for (std::size_t i = 0; i < chunks.size(); ++i) {
    if (chunks[i].tag == "data") {
      EXPECT_EQ(chunks[i].size, c.dataBytes);
      if (chunks[i].size & 1u) {
        EXPECT_EQ(image[bodies[i] + chunks[i].size], 0) << "pad byte";
      }
    }
    // The fact chunk counts frames, not bytes: 111360 / 2 = 55680 for clip 18.
    if (chunks[i].tag == "fact") {
      EXPECT_EQ(le32(image, bodies[i]), c.dataBytes / std::uint32_t(c.align)) << "frames";
    }
  }
}

// The board measures its latency to the first sample that is not silence, so every clip
// must start sounding at once; and none may clip or be too quiet to hear.
TEST_P(SoundAssetTest, StartsAtOnceAndStaysBelowFullScale) {
  const ClipCase& c = GetParam();
  const std::span<const std::uint8_t> image = sound(c.number);
  std::vector<std::size_t> bodies;
  const std::vector<Chunk> chunks = chunksOf(image, bodies);
  // Zero can mean "not found", since no chunk body starts before offset 20.
  std::size_t data = 0;
  for (std::size_t i = 0; i < chunks.size(); ++i)
    if (chunks[i].tag == "data") data = bodies[i];
  ASSERT_NE(data, 0u);

  // Counts single channel values, not frames: clip 1 has 95000 samples in 47500 stereo frames.
  const std::size_t samples = c.dataBytes / std::uint32_t(c.bits / 8);
  auto sample = [&](std::size_t k) -> int {  // signed, in 16-bit units
    // 8-bit WAV samples are unsigned around 128, so they are centred and scaled to share the
    // 16-bit limits below.
    if (c.bits == 8) return (int(image[data + k]) - 128) * 256;
    return std::int16_t(le16(image, data + 2 * k));
  };
  // The count itself stands for "no sound yet"; a silent clip keeps it and so fails on its whole
  // length.
  std::size_t firstSound = samples;
  int peak = 0;
  for (std::size_t k = 0; k < samples; ++k) {
    const int v = std::abs(sample(k));
    if (v != 0 && firstSound == samples) firstSound = k;
    peak = std::max(peak, v);
  }
  // Samples are interleaved, so the index is divided down to a frame first. At 11025 Hz, 55 silent
  // frames (4.99 ms) pass and 56 (5.08 ms) fail.
  const double leadSeconds = double(firstSound / std::size_t(c.channels)) / c.rate;
  EXPECT_LT(leadSeconds, 0.005);
  EXPECT_LT(peak, 32767) << "reaches full scale";
  // 32768 / 5 is 6553 in integers, so the peak must be at least 6554.
  EXPECT_GT(peak, 32768 / 5) << "quieter than -14 dBFS";
}

INSTANTIATE_TEST_SUITE_P(Catalogue, SoundAssetTest, testing::ValuesIn(catalogue()),
                         [](const testing::TestParamInfo<ClipCase>& info) {
                           // The leading zero keeps the test names in numeric order when sorted:
                           // SFX02 before SFX10.
                           return "SFX" + std::string(info.param.number < 10 ? "0" : "") +
                                  std::to_string(info.param.number);
                         });

TEST(SoundAssets, TotalsOverAllClips) {
  std::size_t fileBytes = 0;
  std::size_t dataBytes = 0;
  for (const ClipCase& c : catalogue()) {
    const std::span<const std::uint8_t> image = sound(c.number);
    fileBytes += image.size();
    std::vector<std::size_t> bodies;
    for (const Chunk& chunk : chunksOf(image, bodies))
      if (chunk.tag == "data") dataBytes += chunk.size;
  }
  EXPECT_EQ(catalogue().size(), 26u);
  // The two totals differ by 1171 header, fact and pad bytes: 24 plain clips at 44, plus 58 for
  // clip 18 and 57 for clip 20.
  EXPECT_EQ(fileBytes, 7321508u);
  EXPECT_EQ(dataBytes, 7320337u);
}

TEST(SoundAssets, LookupHandsOutTheEmbeddedBytesWithoutCopying) {
  for (int n = 1; n <= 26; ++n) {
    const auto first = sound(n);
    const auto again = sound(n);
    ASSERT_FALSE(first.empty()) << n;
    EXPECT_EQ(first.data(), again.data()) << n;
    EXPECT_EQ(first.size(), again.size()) << n;
  }
  // Distinct clips are distinct blocks.
  EXPECT_NE(sound(1).data(), sound(2).data());
}

TEST(SoundAssets, NumbersOutsideTheCatalogueGiveNothing) {
  // The smallest int is written as a subtraction because 2147483648 does not fit an int literal.
  for (int n : {0, 27, -1, 100, -2147483647 - 1, 2147483647}) EXPECT_TRUE(sound(n).empty()) << n;
}

}  // namespace
