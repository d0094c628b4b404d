/*
 * Converts between GB18030 bytes and Unicode with fixed tables. Reading turns a two-byte or
 * four-byte sequence into an index and looks up the code point; writing uses BmpForms, the reverse
 * table built once from the same data, and plain arithmetic above U+FFFF. The pinned entries
 * override the general tables in both directions, so a change to one direction must be matched in
 * the other. The whole-text functions walk their input one character at a time and differ in what
 * they do with malformed input.
 */
#include "platform/linux/gb18030_codec.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

namespace qelvo::platform::gb18030 {
namespace {

// Ties a two-byte code and a four-byte index to two code points: the two-byte code stands for
// `standard`, the four-byte one for `privateUse`.
struct Pin {
  std::uint16_t twoByte;
  std::uint32_t fourByteLinear;
  char32_t standard;
  char32_t privateUse;
};

#include "platform/linux/gb18030_tables.inc"

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kEuro = 0x20AC;
constexpr unsigned char kEuroByte = 0x80;
constexpr std::uint16_t kOldEuroCode = 0xA2E3;
constexpr std::uint32_t kBmpFourByteCount = 39420;  // 81 30 81 30 … 84 31 A4 39
constexpr std::uint32_t kSmpFirstLinear = 189000;   // 90 30 81 30 = U+10000
constexpr std::size_t kTrailsPerLead = 190;

bool isTrail(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE); }
bool isDigit(unsigned char b) { return b >= 0x30 && b <= 0x39; }

// 0x7F is not a trail byte, so trails above it move down by one: 0x7E gives 62 and 0x80 gives 63
// within a lead's 190 entries. Both bytes must have been checked before the call.
std::size_t twoByteIndex(unsigned char lead, unsigned char trail) {
  return (lead - 0x81u) * kTrailsPerLead + (trail < 0x7F ? trail - 0x40u : trail - 0x41u);
}

// The inverse of twoByteIndex: index 190 is the first entry of the second lead byte and gives
// 0x8240.
std::uint16_t twoByteCode(std::size_t index) {
  const unsigned lead = 0x81 + static_cast<unsigned>(index / kTrailsPerLead);
  const unsigned t = static_cast<unsigned>(index % kTrailsPerLead);
  return static_cast<std::uint16_t>(lead << 8 | (t < 0x3F ? 0x40 + t : 0x41 + t));
}

const Pin* pinOfTwoByte(std::uint16_t code) {
  for (const Pin& p : kPinned)
    if (p.twoByte == code) return &p;
  return nullptr;
}

const Pin* pinOfFourByte(std::uint32_t linear) {
  for (const Pin& p : kPinned)
    if (p.fourByteLinear == linear) return &p;
  return nullptr;
}

// Needs a table sorted by linear index and an index below kBmpFourByteCount. upper_bound finds the
// first range that starts beyond the index, so the one before it holds the index, and the offset
// into that range is added to its first code point.
char32_t bmpOfFourByte(std::uint32_t linear) {
  const auto* end = std::end(kFourByteRanges);
  const auto* range = std::upper_bound(std::begin(kFourByteRanges), end, linear,
                                       [](std::uint32_t l, const std::uint32_t(&r)[2]) { return l < r[0]; });
  --range;  // the first range starts at linear index 0
  return static_cast<char32_t>((*range)[1] + (linear - (*range)[0]));
}

// The written form of every code point below U+10000 except the surrogates: up to four
// bytes, packed with the first byte highest; 0 for a surrogate. U+0000 is written as 0x00
// and needs no entry.
class BmpForms {
 public:
  BmpForms() {
    forms_.fill(0);
    for (char32_t c = 1; c < 0x80; ++c) forms_[c] = c;
    for (std::size_t i = 0; i < std::size(kTwoByte); ++i) {
      const std::uint16_t code = twoByteCode(i);
      // The old euro code gets no written form, and pinned codes are left to the loop over kPinned
      // below.
      if (code != kOldEuroCode && !pinOfTwoByte(code)) forms_[kTwoByte[i]] = code;
    }
    for (std::size_t r = 0; r < std::size(kFourByteRanges); ++r) {
      const std::uint32_t first = kFourByteRanges[r][0];
      // A range stores only its start, so it ends where the next begins, and the last one ends at
      // kBmpFourByteCount.
      const std::uint32_t last = r + 1 < std::size(kFourByteRanges) ? kFourByteRanges[r + 1][0] : kBmpFourByteCount;
      for (std::uint32_t linear = first; linear < last; ++linear) {
        if (!pinOfFourByte(linear)) forms_[kFourByteRanges[r][1] + (linear - first)] = packFour(linear);
      }
    }
    for (const Pin& p : kPinned) {
      // A pinned code point above U+FFFF has no slot in this array; appendCharacter searches
      // kPinned for it.
      if (p.standard < 0x10000) forms_[p.standard] = p.twoByte;
      if (p.privateUse < 0x10000) forms_[p.privateUse] = packFour(p.fourByteLinear);
    }
    // Set last, so that the single byte replaces whatever form the tables gave the euro sign.
    forms_[kEuro] = kEuroByte;
  }
  std::uint32_t operator[](char32_t c) const { return forms_[c]; }

  // Takes the index apart from the last byte, in steps of 10, 126 and 10. For 189000 the
  // remainders are 0, 0 and 0 and 15 is left for the first byte, giving 90 30 81 30.
  static std::uint32_t packFour(std::uint32_t linear) {
    const std::uint32_t b4 = 0x30 + linear % 10;
    linear /= 10;
    const std::uint32_t b3 = 0x81 + linear % 126;
    linear /= 126;
    const std::uint32_t b2 = 0x30 + linear % 10;
    const std::uint32_t b1 = 0x81 + linear / 10;
    return b1 << 24 | b2 << 16 | b3 << 8 | b4;
  }

 private:
  std::array<std::uint32_t, 0x10000> forms_;
};

const BmpForms& bmpForms() {
  // Built on the first call, which the language makes safe across threads; on the heap because the
  // table takes 256 KiB.
  static const auto forms = std::make_unique<BmpForms>();
  return *forms;
}

// The value itself tells the length: a four-byte form starts with at least 0x81 and so exceeds
// 0xFFFFFF, and three-byte forms do not occur.
void appendPacked(std::string& out, std::uint32_t packed) {
  if (packed > 0xFFFFFF) out += static_cast<char>(packed >> 24), out += static_cast<char>(packed >> 16);
  if (packed > 0xFF) out += static_cast<char>(packed >> 8);
  out += static_cast<char>(packed);
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The code point of the well-formed UTF-8 sequence at `pos` and its length, or length 0.
std::pair<char32_t, std::size_t> readUtf8(std::string_view s, std::size_t pos) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[pos + i]); };
  const unsigned char first = b(0);
  if (first < 0x80) return {first, 1};
  std::size_t length;
  char32_t c;
  char32_t min;
  // C0 and C1 could only start overlong forms, and F5 and above would lie beyond U+10FFFF, so none
  // of them is a first byte.
  if (first >= 0xC2 && first <= 0xDF)
    length = 2, c = first & 0x1F, min = 0x80;
  else if (first >= 0xE0 && first <= 0xEF)
    length = 3, c = first & 0x0F, min = 0x800;
  else if (first >= 0xF0 && first <= 0xF4)
    length = 4, c = first & 0x07, min = 0x10000;
  else
    return {0, 0};
  if (s.size() - pos < length) return {0, 0};
  for (std::size_t i = 1; i < length; ++i) {
    if ((b(i) & 0xC0) != 0x80) return {0, 0};
    c = c << 6 | (b(i) & 0x3F);
  }
  // The minimum refuses overlong forms: E0 80 80 decodes to 0, below the 0x800 a three-byte
  // sequence must reach.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {0, 0};
  return {c, length};
}

// `bad` decides what a malformed byte means: it returns false to stop the conversion, or appends a
// substitute and returns true to go on. The result of appendCharacter can be ignored, since
// readUtf8 yields no surrogate and nothing beyond U+10FFFF.
template <typename Bad>
bool convertUtf8(std::string_view utf8, std::string& out, Bad bad) {
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    const auto [c, length] = readUtf8(utf8, pos);
    if (length == 0) {
      if (!bad(out)) return false;
      ++pos;
      continue;
    }
    appendCharacter(out, c);
    pos += length;
  }
  return true;
}

}  // namespace

Character readCharacter(std::string_view bytes, std::size_t pos) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(bytes[pos + i]); };
  const std::size_t left = bytes.size() - pos;
  const unsigned char first = b(0);
  if (first < 0x80) return {first, 1, true};
  if (first == kEuroByte) return {kEuro, 1, true};
  // One byte long, so that the byte after a broken lead is read afresh: 81 20 gives U+FFFD and
  // then a space.
  const Character bad{kReplacement, 1, false};
  if (!isLeadByte(first) || left < 2) return bad;
  if (isTrail(b(1))) {
    const std::uint16_t code = static_cast<std::uint16_t>(first << 8 | b(1));
    // The scan of kPinned runs for these lead bytes alone. A pin under another lead has to be
    // added here too, or it would be written but not read back.
    const Pin* pin = (first == 0xA6 || first == 0xA8 || first == 0xFE) ? pinOfTwoByte(code) : nullptr;
    return {pin ? pin->standard : static_cast<char32_t>(kTwoByte[twoByteIndex(first, b(1))]), 2, true};
  }
  if (!isDigit(b(1)) || left < 4 || !isLeadByte(b(2)) || !isDigit(b(3))) return bad;
  // Counts four-byte codes from 81 30 81 30 as 0: 84 31 A4 37 gives ((3*10+1)*126+35)*10+7 =
  // 39417.
  const std::uint32_t linear = (((first - 0x81u) * 10 + (b(1) - 0x30u)) * 126 + (b(2) - 0x81u)) * 10 + (b(3) - 0x30u);
  if (const Pin* pin = pinOfFourByte(linear)) return {pin->privateUse, 4, true};
  if (linear < kBmpFourByteCount) return {bmpOfFourByte(linear), 4, true};
  // Indexes from 39420 to 188999 stand for nothing and fall through to `bad`, as do those past
  // U+10FFFF.
  if (linear >= kSmpFirstLinear && linear - kSmpFirstLinear < 0x100000)
    return {static_cast<char32_t>(0x10000 + (linear - kSmpFirstLinear)), 4, true};
  return bad;
}

bool appendCharacter(std::string& out, char32_t c) {
  // Handled apart because 0 in the table marks a code point without a written form.
  if (c == 0) {
    out += '\0';
    return true;
  }
  if (c < 0x10000) {
    const std::uint32_t packed = bmpForms()[c];
    if (packed == 0) return false;
    appendPacked(out, packed);
    return true;
  }
  if (c > 0x10FFFF) return false;
  // Pinned characters above U+FFFF take their two-byte code, not the four-byte form that the
  // arithmetic below would give.
  for (const Pin& p : kPinned) {
    if (p.standard == c) {
      appendPacked(out, p.twoByte);
      return true;
    }
  }
  appendPacked(out, BmpForms::packFour(kSmpFirstLinear + (c - 0x10000)));
  return true;
}

std::string toUtf8(std::string_view bytes) {
  std::string out;
  // A two-byte character often becomes three bytes of UTF-8, hence the factor; the string still
  // grows if that is too little.
  out.reserve(bytes.size() * 3 / 2);
  for (std::size_t pos = 0; pos < bytes.size();) {
    const Character c = readCharacter(bytes, pos);
    appendUtf8(out, c.codePoint);
    pos += c.length;
  }
  return out;
}

std::optional<std::string> fromUtf8(std::string_view utf8) {
  std::string out;
  // Stops at the first malformed byte, and what was converted up to there is dropped.
  if (!convertUtf8(utf8, out, [](std::string&) { return false; })) return std::nullopt;
  return out;
}

std::string fromUtf8Lenient(std::string_view utf8) {
  std::string out;
  convertUtf8(utf8, out, [](std::string& o) { return appendCharacter(o, kReplacement); });
  return out;
}

}  // namespace qelvo::platform::gb18030
