/*
 * Checks backgroundRect, which keeps a picture at its natural size when it fits the client area,
 * otherwise shrinks it in proportion until it does, and centres it both ways.
 */
#include "ui/background_rule.h"

#include <gtest/gtest.h>

#include <array>

namespace qelvo::ui {
namespace {

struct Case {
  const char* what;
  int pw, ph, cw, ch;
  Rect expected;
};

TEST(BackgroundRule, PlacesThePictureByTheRule) {
  // A scaled size rounds to the nearest pixel and an offset rounds down: 960x720 at width 342 is
  // 256.5 high, so 257, and (321 - 257) / 2 = 32; at 300x900 the left offset 117.5 becomes 117.
  const Case cases[] = {
      {"fits: natural size, centred", 100, 50, 342, 321, {121, 135, 100, 50}},
      {"exact fit", 342, 321, 342, 321, {0, 0, 342, 321}},
      {"wider in proportion: full width, bands above and below", 960, 720, 342, 321, {0, 32, 342, 257}},
      {"taller in proportion: full height, bands left and right", 300, 900, 342, 321, {117, 0, 107, 321}},
      {"too wide only", 400, 100, 342, 321, {0, 117, 342, 86}},
      {"too tall only", 100, 400, 342, 321, {131, 0, 80, 321}},
      {"odd remainder rounds the offset down", 101, 51, 342, 321, {120, 135, 101, 51}},
      {"extreme strip never collapses", 100000, 1, 342, 321, {0, 160, 342, 1}},
  };
  for (const Case& c : cases) {
    const Rect r = backgroundRect(c.pw, c.ph, c.cw, c.ch);
    EXPECT_EQ(r.left, c.expected.left) << c.what;
    EXPECT_EQ(r.top, c.expected.top) << c.what;
    EXPECT_EQ(r.width, c.expected.width) << c.what;
    EXPECT_EQ(r.height, c.expected.height) << c.what;
    EXPECT_LE(r.left + r.width, c.cw) << c.what;
    EXPECT_LE(r.top + r.height, c.ch) << c.what;
  }
}

TEST(BackgroundRule, EmptyPictureOrClientGivesNothing) {
  // A negative extent counts as empty, like zero. Only the size is checked, so the position is
  // left open.
  for (auto [pw, ph, cw, ch] :
       {std::array{0, 10, 10, 10}, std::array{10, 0, 10, 10}, std::array{10, 10, 0, 10}, std::array{10, 10, 10, -1}}) {
    const Rect r = backgroundRect(pw, ph, cw, ch);
    EXPECT_EQ(r.width, 0);
    EXPECT_EQ(r.height, 0);
  }
}

}  // namespace
}  // namespace qelvo::ui
