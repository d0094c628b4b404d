/*
 * Assembles WAVE files in memory from chunks whose headers may disagree with their contents.
 * Format settings and sample bytes become chunks, and riff() joins these in the given order and
 * fills in the outer size last. Lengths are computed from the real bodies unless a chunk declares
 * its own, so a test changes just the field it wants wrong. The list of damaged images is built
 * the same way, starting from a valid mono 8-bit format.
 */
#pragma once
// Small RIFF/WAVE images for tests, built chunk by chunk so that damaged ones are easy to make.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qelvo::testing {

using Bytes = std::vector<std::uint8_t>;

// Low byte first, as RIFF requires; bits above the low 16 are dropped. 11025 (0x2b11) becomes 11
// 2b.
inline void put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void put32(Bytes& b, std::uint32_t v) {
  put16(b, v & 0xffff);
  put16(b, v >> 16);
}

struct Chunk {
  std::string id;
  Bytes body;
  std::optional<std::uint32_t> declaredLength = std::nullopt;  // what the header claims
  // The pad byte is not counted in the chunk's length. Without it the next chunk starts at an odd
  // offset.
  bool pad = true;                                             // a pad byte after an odd body
};

struct Fmt {
  std::uint16_t tag = 1;
  std::uint16_t channels = 1;
  std::uint32_t rate = 11025;
  std::uint16_t bits = 8;
  std::optional<std::uint16_t> align = std::nullopt;  // default: channels * bits / 8
  bool extraSize = false;                             // the 18-byte form with its cbSize field

  // bits / 8 is divided first and rounds down: 12 bits mono gives 1, and 0 bits gives 0.
  std::uint16_t blockAlign() const { return align.value_or(static_cast<std::uint16_t>(channels * (bits / 8))); }
};

inline Chunk fmtChunk(const Fmt& f) {
  Bytes b;
  put16(b, f.tag);
  put16(b, f.channels);
  put32(b, f.rate);
  // An overridden alignment goes into the byte rate as well, so the two fields still agree with
  // each other.
  put32(b, f.rate * f.blockAlign());
  put16(b, f.blockAlign());
  put16(b, f.bits);
  if (f.extraSize) put16(b, 0);
  return {"fmt ", b};
}

// Sample bytes with a pattern that shows where each byte came from.
inline Bytes pattern(std::size_t n, std::uint8_t seed = 1) {
  Bytes b(n);
  // i * 7 alone would repeat every 256 bytes; i / 251 shifts it, so byte 256 is 2 where byte 0 is
  // 1.
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 7 + i / 251);
  return b;
}

inline Chunk dataChunk(Bytes samples) { return {"data", std::move(samples)}; }
inline Chunk factChunk(std::uint32_t frames) {
  Bytes b;
  put32(b, frames);
  return {"fact", b};
}

// Exactly four characters are read from each id, hence the trailing space in "AVI ".
inline Bytes riff(const std::vector<Chunk>& chunks, const char* riffId = "RIFF", const char* waveId = "WAVE") {
  Bytes out(riffId, riffId + 4);
  put32(out, 0);
  out.insert(out.end(), waveId, waveId + 4);
  for (const auto& c : chunks) {
    out.insert(out.end(), c.id.begin(), c.id.end());
    put32(out, c.declaredLength.value_or(static_cast<std::uint32_t>(c.body.size())));
    out.insert(out.end(), c.body.begin(), c.body.end());
    if (c.body.size() % 2 != 0 && c.pad) out.push_back(0);
  }
  // The size leaves out the first 8 bytes and ignores declared lengths: 100 samples in the plain
  // form make 144 bytes, so 136 is stored.
  const auto size = static_cast<std::uint32_t>(out.size() - 8);
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<std::uint8_t>(size >> (8 * i));
  return out;
}

// The plain 44-byte-header form.
inline Bytes plainWav(const Fmt& f, const Bytes& samples) { return riff({fmtChunk(f), dataChunk(samples)}); }

struct NamedImage {
  std::string name;
  Bytes image;
};

// Images no player may accept; each is damaged in one way.
inline std::vector<NamedImage> damagedImages() {
  const Fmt mono8{};
  const Bytes s = pattern(100);
  auto fmtWith = [&](auto change) {
    Fmt f = mono8;
    change(f);
    return plainWav(f, s);
  };
  Bytes shortImage = plainWav(mono8, pattern(2));
  // Cut from 46 bytes to 35, one short of the end of the fmt body.
  shortImage.resize(35);
  Bytes truncated = plainWav(mono8, s);
  truncated.resize(truncated.size() - 1);
  Chunk shortFmt = fmtChunk(mono8);
  // Cut before riff() writes the header, so the chunk truthfully declares 14 bytes but lacks the
  // bits field.
  shortFmt.body.resize(14);
  return {
      {"empty", {}},
      {"shorter than 36 bytes", shortImage},
      {"no RIFF magic", riff({fmtChunk(mono8), dataChunk(s)}, "RIFX")},
      {"no WAVE magic", riff({fmtChunk(mono8), dataChunk(s)}, "RIFF", "AVI ")},
      {"data cut short", truncated},
      {"data longer than the image", riff({fmtChunk(mono8), {"data", s, 5000}})},
      {"chunk before data runs past the end", riff({fmtChunk(mono8), {"LIST", pattern(30), 0x7ffffff0}, dataChunk(s)})},
      {"length near 4 GiB", riff({fmtChunk(mono8), {"data", s, 0xffffffff}})},
      {"fmt without data", riff({fmtChunk(mono8), factChunk(100)})},
      {"data without fmt", riff({dataChunk(s), factChunk(100)})},
      {"zero-length data only", riff({fmtChunk(mono8), dataChunk({})})},
      {"fmt chunk too short", riff({shortFmt, dataChunk(s)})},
      {"format not PCM", fmtWith([](Fmt& f) { f.tag = 3; })},
      {"channels 0", fmtWith([](Fmt& f) {
         // The derived alignment would be 0, which is a separate case below; 1 leaves the channel
         // count as the only damage.
         f.channels = 0;
         f.align = 1;
       })},
      {"channels 40", fmtWith([](Fmt& f) { f.channels = 40; })},
      {"rate 0", fmtWith([](Fmt& f) { f.rate = 0; })},
      {"rate absurd", fmtWith([](Fmt& f) { f.rate = 4'000'000; })},
      {"bits 12", fmtWith([](Fmt& f) {
         f.bits = 12;
         f.align = 2;
       })},
      {"bits 0", fmtWith([](Fmt& f) {
         f.bits = 0;
         f.align = 1;
       })},
      {"block align inconsistent", fmtWith([](Fmt& f) { f.align = 3; })},
      {"block align 0", fmtWith([](Fmt& f) { f.align = 0; })},
      {"less than one frame of data", riff({fmtChunk({1, 2, 22050, 16}), dataChunk(pattern(3))})},
  };
}

}  // namespace qelvo::testing
