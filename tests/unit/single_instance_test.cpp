#include "entry/single_instance.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using qelvo::entry::anotherInstanceRunning;
using qelvo::entry::countInstances;

const std::string kOwn = "Qelvo音频助手";

struct GuardCase {
  const char* what;
  std::vector<std::string> snapshot;
  int count;
  bool refused;
};

// Shown in test names and failures by what the case is about.
void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.what; }

class SingleInstanceGuard : public ::testing::TestWithParam<GuardCase> {};

TEST_P(SingleInstanceGuard, CountsMatchesAfterTheFirstEntry) {
  const GuardCase& c = GetParam();
  const int count = countInstances(c.snapshot, kOwn);
  EXPECT_EQ(count, c.count) << c.what;
  EXPECT_EQ(anotherInstanceRunning(count), c.refused) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Snapshots, SingleInstanceGuard,
    ::testing::Values(
        GuardCase{"empty snapshot", {}, 0, false},
        GuardCase{"only this copy", {"systemd", "bash", kOwn}, 1, false},
        GuardCase{"first entry is never examined", {kOwn, "bash", kOwn}, 1, false},
        GuardCase{"first entry alone", {kOwn}, 0, false},
        GuardCase{"second copy", {"systemd", kOwn, "bash", kOwn}, 2, true},
        GuardCase{"first entry does not add to a second copy", {kOwn, kOwn, kOwn}, 2, true},
        GuardCase{"two copies already running", {"systemd", kOwn, kOwn, kOwn}, 3, true},
        GuardCase{"letter case differs",
                  {"systemd", kOwn, "qelvo音频助手", "QELVO音频助手"}, 1, false},
        GuardCase{"a folder is not part of the name",
                  {"systemd", kOwn, "/opt/other/Qelvo音频助手"}, 1, false},
        GuardCase{"another file name", {"systemd", kOwn, "Qelvo音频助手 - 副本"}, 1, false},
        GuardCase{"longer and shorter names",
                  {"systemd", kOwn, kOwn + "x", "Qelvo音频助", " " + kOwn}, 1, false},
        GuardCase{"unrelated program with the same file name",
                  {"init", "bash", kOwn, kOwn}, 2, true}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(SingleInstanceGuardNames, UnreadableOwnNameMatchesNothing) {
  // Processes that ended while the snapshot was taken leave empty names.
  EXPECT_EQ(countInstances({"init", "", "", "bash"}, ""), 0);
}

}  // namespace
