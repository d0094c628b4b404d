/*
 * Turns a byte position into title text: divide by the byte rate, round to hundredths, print
 * without trailing zeros.
 */
#include "recorder/elapsed_time.h"

#include <cmath>
#include <cstdio>

namespace qelvo::recorder {

double elapsedSeconds(std::int64_t position, std::uint32_t bytesPerSecond) {
  if (position < 0 || bytesPerSecond == 0) return 0.0;
  return static_cast<double>(position) / static_cast<double>(bytesPerSecond);
}

double roundToHundredths(double seconds) {
  if (seconds == 0.0 || !std::isfinite(seconds)) return 0.0;
  // 1.005 * 100 gives 100.49999999999999 in binary; the allowance lifts it past the half, so the
  // result is 1.01, not 1.
  const double scaled = std::fabs(seconds) * 100.0 + 1e-12;
  double whole = std::floor(scaled);
  if (scaled - whole >= 0.5) whole += 1.0;
  // Rounding ran on the magnitude, so the sign returns here.
  return std::copysign(whole / 100.0, seconds);
}

std::string shortestText(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.13g", value);
  return text;
}

std::string elapsedTitle(std::int64_t position, std::uint32_t bytesPerSecond) {
  return std::string(kElapsedPrefix) + shortestText(roundToHundredths(elapsedSeconds(position, bytesPerSecond)));
}

}  // namespace qelvo::recorder
