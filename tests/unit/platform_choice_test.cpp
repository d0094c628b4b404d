#include "shell/platform_choice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Runs with QT_QPA_PLATFORM set as given (nullopt: unset) and restores it afterwards.
std::string chosenAfter(std::optional<std::string> before) {
  const char* saved = std::getenv("QT_QPA_PLATFORM");
  const std::optional<std::string> keep = saved ? std::optional<std::string>(saved) : std::nullopt;
  if (before) ::setenv("QT_QPA_PLATFORM", before->c_str(), 1);
  else ::unsetenv("QT_QPA_PLATFORM");
  qelvo::shell::preferX11Platform();
  const char* now = std::getenv("QT_QPA_PLATFORM");
  std::string result = now ? now : "<unset>";
  if (keep) ::setenv("QT_QPA_PLATFORM", keep->c_str(), 1);
  else ::unsetenv("QT_QPA_PLATFORM");
  return result;
}

TEST(PlatformChoice, X11UnlessTheUserChoseAPlatform) {
  EXPECT_EQ(chosenAfter(std::nullopt), "xcb");
  EXPECT_EQ(chosenAfter(""), "xcb");
  EXPECT_EQ(chosenAfter("wayland"), "wayland");
  EXPECT_EQ(chosenAfter("offscreen"), "offscreen");
}

}  // namespace
