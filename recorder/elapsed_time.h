#pragma once
// The elapsed recording time as the window title shows it.

#include <cstdint>
#include <string>

namespace qelvo::recorder {

inline constexpr const char* kElapsedPrefix = "已经录制时间(秒):";

// Seconds for a byte position at this many bytes per second; 0 for the position −1 (no
// device) and when the rate is unknown (0).
double elapsedSeconds(std::int64_t position, std::uint32_t bytesPerSecond);
// Two decimal places, halves away from zero (with a 1e-12 allowance for binary fractions).
double roundToHundredths(double seconds);
// As printf's "%.13g": at most 13 significant digits, no trailing zeros or decimal point.
std::string shortestText(double value);
// The whole title: the prefix and the rounded seconds.
std::string elapsedTitle(std::int64_t position, std::uint32_t bytesPerSecond);

}  // namespace qelvo::recorder
