/*
 * Checks how the program settles on a windowing system from its environment. One test changes
 * QT_QPA_PLATFORM, lets the chooser run and reads back what it left there; the other passes
 * session values straight to waylandSession and touches no environment.
 */
#include "shell/platform_choice.h"

#include "platform/display.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Runs with QT_QPA_PLATFORM set as given (nullopt: unset) and restores it afterwards.
std::string chosenAfter(std::optional<std::string> before) {
  const char* saved = std::getenv("QT_QPA_PLATFORM");
  // Copied, because setenv and unsetenv may invalidate the pointer getenv returned.
  const std::optional<std::string> keep = saved ? std::optional<std::string>(saved) : std::nullopt;
  if (before)
    ::setenv("QT_QPA_PLATFORM", before->c_str(), 1);
  else
    ::unsetenv("QT_QPA_PLATFORM");
  qelvo::platform::chooseWindowingSystem();
  const char* now = std::getenv("QT_QPA_PLATFORM");
  std::string result = now ? now : "<unset>";
  if (keep)
    ::setenv("QT_QPA_PLATFORM", keep->c_str(), 1);
  else
    ::unsetenv("QT_QPA_PLATFORM");
  return result;
}

// A variable set to an empty string counts as no choice.
TEST(PlatformChoice, X11UnlessTheUserChoseAPlatform) {
  EXPECT_EQ(chosenAfter(std::nullopt), "xcb");
  EXPECT_EQ(chosenAfter(""), "xcb");
  EXPECT_EQ(chosenAfter("wayland"), "wayland");
  EXPECT_EQ(chosenAfter("offscreen"), "offscreen");
}

// A session type that is not empty decides alone, compared with exact case; only without one does
// a non-empty Wayland display count.
TEST(PlatformChoice, WaylandSessionBySessionTypeElseByTheWaylandDisplay) {
  using qelvo::shell::waylandSession;
  const struct {
    const char* sessionType;
    const char* waylandDisplay;
    bool wayland;
  } cases[] = {
      {"wayland", nullptr, true},   {"wayland", "", true},   {"x11", "wayland-0", false}, {"tty", nullptr, false},
      {nullptr, "wayland-0", true}, {"", "wayland-0", true}, {nullptr, nullptr, false},   {"", "", false},
      {"Wayland", nullptr, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(waylandSession(c.sessionType, c.waylandDisplay), c.wayland)
        << (c.sessionType ? c.sessionType : "<unset>") << " / " << (c.waylandDisplay ? c.waylandDisplay : "<unset>");
}

}  // namespace
