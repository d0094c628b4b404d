#include "recorder/elapsed_time.h"

#include <gtest/gtest.h>

namespace qelvo::recorder {
namespace {

TEST(ElapsedTime, TitleForPositionAndRate) {
  struct Case {
    std::int64_t position;
    std::uint32_t bytesPerSecond;
    const char* seconds;
  };
  const Case cases[] = {
      {16000, 16000, "1"},    // mono 8000 16: one second
      {176400, 176400, "1"},  // stereo 44100 16: the same second
      {8250, 16000, "0.52"},  // 0.515625 s: halves go up
      {8000, 16000, "0.5"},
      {32000, 16000, "2"},  // no decimals
      {4000, 16000, "0.25"},
      {40000, 16000, "2.5"},
      {1, 16000, "0"},      // 0.0000625 s
      {80, 16000, "0.01"},  // 0.005 s: the allowance carries the half
      {0, 16000, "0"},
      {-1, 16000, "0"},  // no device
      {5000, 0, "0"},    // no take format
      {176400LL * 3600 * 5 + 88200, 176400, "18000.5"},
      {16000LL * 123456789, 16000, "123456789"},
      {3, 8000, "0"},
      {8000 * 1234 + 4, 8000, "1234"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(elapsedTitle(c.position, c.bytesPerSecond), std::string(kElapsedPrefix) + c.seconds)
        << c.position << " / " << c.bytesPerSecond;
}

TEST(ElapsedTime, RoundingAndText) {
  EXPECT_EQ(roundToHundredths(0.515625), 0.52);
  EXPECT_EQ(roundToHundredths(-0.515625), -0.52);
  EXPECT_EQ(roundToHundredths(0.514999), 0.51);
  EXPECT_EQ(roundToHundredths(1.005), 1.01);  // 1.00499999… in binary, carried by 1e-12
  EXPECT_EQ(roundToHundredths(0.0), 0.0);
  EXPECT_EQ(shortestText(1.0), "1");
  EXPECT_EQ(shortestText(2.5), "2.5");
  EXPECT_EQ(shortestText(0.25), "0.25");
  EXPECT_EQ(shortestText(0.52), "0.52");
  EXPECT_EQ(shortestText(1234567890123.0), "1234567890123");
  EXPECT_EQ(shortestText(12345678901234.0), "1.234567890123e+13");
}

}  // namespace
}  // namespace qelvo::recorder
