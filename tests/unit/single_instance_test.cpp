#include "entry/single_instance.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/posix_instance_lock.h"
#include "tests/fakes/fixed_process_snapshot.h"
#include "tests/fakes/scripted_instance_lock.h"
#include "tests/unit/file_helpers.h"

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
        GuardCase{"empty snapshot", {}, 0, false}, GuardCase{"only this copy", {"systemd", "bash", kOwn}, 1, false},
        GuardCase{"first entry is never examined", {kOwn, "bash", kOwn}, 1, false},
        GuardCase{"first entry alone", {kOwn}, 0, false},
        GuardCase{"second copy", {"systemd", kOwn, "bash", kOwn}, 2, true},
        GuardCase{"first entry does not add to a second copy", {kOwn, kOwn, kOwn}, 2, true},
        GuardCase{"two copies already running", {"systemd", kOwn, kOwn, kOwn}, 3, true},
        GuardCase{"letter case differs", {"systemd", kOwn, "qelvo音频助手", "QELVO音频助手"}, 1, false},
        GuardCase{"a folder is not part of the name", {"systemd", kOwn, "/opt/other/Qelvo音频助手"}, 1, false},
        GuardCase{"another file name", {"systemd", kOwn, "Qelvo音频助手 - 副本"}, 1, false},
        GuardCase{"longer and shorter names", {"systemd", kOwn, kOwn + "x", "Qelvo音频助", " " + kOwn}, 1, false},
        GuardCase{"unrelated program with the same file name", {"init", "bash", kOwn, kOwn}, 2, true}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(SingleInstanceGuardNames, UnreadableOwnNameMatchesNothing) {
  // Processes that ended while the snapshot was taken leave empty names.
  EXPECT_EQ(countInstances({"init", "", "", "bash"}, ""), 0);
}

}  // namespace

// The count, with the lock deciding between copies that started together: the copy that
// holds it leaves out the copies that did not get it, and gives it up when it is refused.
namespace {

using qelvo::entry::checkInstances;
using State = qelvo::platform::InstanceLock::State;

TEST(SingleInstanceLock, DecidesTheRaceAndKeepsTheCount) {
  struct Case {
    const char* what;
    State state;
    int others;  // copies known to the lock besides this one
    std::vector<std::string> snapshot;
    bool refused;
    bool released;
  };
  const Case cases[] = {
      {"first copy", State::Held, 0, {"init", kOwn}, false, false},
      {"started with another copy, which lost the lock", State::Held, 1, {"init", kOwn, kOwn}, false, false},
      {"two more copies started with it", State::Held, 2, {"init", kOwn, kOwn, kOwn}, false, false},
      {"another program of that name", State::Held, 0, {"init", kOwn, kOwn}, true, true},
      {"a losing copy and another program", State::Held, 1, {"init", kOwn, kOwn, kOwn}, true, true},
      {"a copy made itself known after the snapshot", State::Held, 2, {"init", kOwn, kOwn}, false, false},
      {"another copy holds the lock", State::Taken, 0, {"init", kOwn}, true, false},
      {"no lock to be had: the count alone", State::Unavailable, 0, {"init", kOwn, kOwn}, true, false},
      {"no lock to be had, first copy", State::Unavailable, 0, {"init", kOwn}, false, false},
  };
  for (const Case& c : cases) {
    qelvo::fakes::FixedProcessSnapshot snapshot(c.snapshot, kOwn);
    qelvo::fakes::ScriptedInstanceLock lock;
    lock.state = c.state;
    lock.others = c.others;
    const auto check = checkInstances(snapshot, &lock);
    EXPECT_EQ(check.refused, c.refused) << c.what;
    EXPECT_EQ(check.instanceCount, countInstances(c.snapshot, kOwn)) << c.what;
    ASSERT_FALSE(lock.calls.empty()) << c.what;
    EXPECT_EQ(lock.calls.front(), "acquire " + kOwn + " 500") << c.what;
    EXPECT_EQ(lock.calls.back() == "release", c.released) << c.what;
    EXPECT_EQ(snapshot.taken, 1) << c.what;
  }
  // Without a lock, the count as it always was.
  qelvo::fakes::FixedProcessSnapshot two({"init", kOwn, kOwn}, kOwn);
  EXPECT_TRUE(checkInstances(two, nullptr).refused);
}

// The real lock, between processes of their own.
class PosixInstanceLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* before = std::getenv("XDG_RUNTIME_DIR");
    saved_ = before ? std::optional<std::string>(before) : std::nullopt;
    ::setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
  }
  void TearDown() override {
    if (saved_)
      ::setenv("XDG_RUNTIME_DIR", saved_->c_str(), 1);
    else
      ::unsetenv("XDG_RUNTIME_DIR");
  }
  qelvo::testing::TempDir dir_;
  std::optional<std::string> saved_;
};

struct Pipe {
  int fd[2] = {-1, -1};
  Pipe() { EXPECT_EQ(::pipe(fd), 0); }
  ~Pipe() {
    closeRead();
    closeWrite();
  }
  void closeRead() {
    if (fd[0] >= 0) ::close(fd[0]);
    fd[0] = -1;
  }
  void closeWrite() {
    if (fd[1] >= 0) ::close(fd[1]);
    fd[1] = -1;
  }
  char readOne() {
    char c = 0;
    return ::read(fd[0], &c, 1) == 1 ? c : '?';
  }
};

// A child that waits for `go` to close (when given), writes one letter to `report` (what
// `decide` makes of its start), then lives on until `hold` is closed, as a refused copy with
// its message up does.
pid_t child(const std::function<char()>& decide, Pipe& report, Pipe& hold, Pipe* go = nullptr) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    hold.closeWrite();
    char c = 0;
    if (go) {
      go->closeWrite();
      while (::read(go->fd[0], &c, 1) > 0) {
      }
    }
    c = decide();
    if (::write(report.fd[1], &c, 1) != 1) ::_exit(1);
    while (::read(hold.fd[0], &c, 1) > 0) {
    }
    ::_exit(0);
  }
  return pid;
}

char stateLetter(State s) { return s == State::Held ? 'H' : s == State::Taken ? 'T' : 'U'; }

TEST_F(PosixInstanceLockTest, HeldForLifeCountedWhileAliveAndGivenUpOnRelease) {
  qelvo::platform::PosixInstanceLock mine;
  ASSERT_EQ(mine.acquire(kOwn, std::chrono::milliseconds(0)), State::Held);
  EXPECT_EQ(mine.otherCopies(), 0);

  Pipe report, hold;
  const pid_t other = child(
      [] {
        static qelvo::platform::PosixInstanceLock lock;  // for the child's life
        return stateLetter(lock.acquire(kOwn, std::chrono::milliseconds(100)));
      },
      report, hold);
  EXPECT_EQ(report.readOne(), 'T');
  EXPECT_EQ(mine.otherCopies(), 1);
  // Another name is another program.
  qelvo::platform::PosixInstanceLock copy;
  EXPECT_EQ(copy.acquire(kOwn + " - 副本", std::chrono::milliseconds(0)), State::Held);
  hold.closeWrite();
  ::waitpid(other, nullptr, 0);
  EXPECT_EQ(mine.otherCopies(), 0) << "a copy that ended is not counted";

  // Given up: a copy that waits for it gets it.
  Pipe report2, hold2;
  const pid_t waiting = child(
      [] {
        static qelvo::platform::PosixInstanceLock lock;
        return stateLetter(lock.acquire(kOwn, std::chrono::milliseconds(3000)));
      },
      report2, hold2);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  mine.release();
  EXPECT_EQ(report2.readOne(), 'H');
  hold2.closeWrite();
  ::waitpid(waiting, nullptr, 0);

  // No name that makes a file: no lock.
  qelvo::platform::PosixInstanceLock odd;
  EXPECT_EQ(odd.acquire("a/b", std::chrono::milliseconds(0)), State::Unavailable);
  EXPECT_EQ(odd.acquire("", std::chrono::milliseconds(0)), State::Unavailable);
}

// A snapshot that takes its time, as one of a busy machine's process list does.
struct SlowSnapshot : qelvo::fakes::FixedProcessSnapshot {
  using FixedProcessSnapshot::FixedProcessSnapshot;
  std::vector<std::string> executableNames() override {
    std::this_thread::sleep_for(delay);
    return FixedProcessSnapshot::executableNames();
  }
  std::chrono::milliseconds delay{0};
};

// Copies started at the same moment, each seeing all of them in its snapshot: exactly one
// runs, also when a snapshot takes longer than a copy waits for the lock.
TEST_F(PosixInstanceLockTest, OfCopiesStartedTogetherExactlyOneRuns) {
  constexpr int kCopies = 6;
  for (int round = 0; round < 6; ++round) {
    const auto delay =
        round % 2 ? qelvo::entry::kLockPatience + std::chrono::milliseconds(200) : std::chrono::milliseconds(0);
    Pipe report, hold, go;
    std::vector<pid_t> pids;
    for (int i = 0; i < kCopies; ++i) {
      pids.push_back(child(
          [delay] {
            std::vector<std::string> names = {"init"};
            for (int k = 0; k < kCopies; ++k) names.push_back(kOwn);
            SlowSnapshot snapshot(names, kOwn);
            snapshot.delay = delay;
            // Kept for the process's life, as a program keeps it.
            static qelvo::platform::PosixInstanceLock lock;
            return checkInstances(snapshot, &lock).refused ? 'R' : 'W';
          },
          report, hold, &go));
    }
    go.closeWrite();  // all of them at once
    std::string results;
    for (int i = 0; i < kCopies; ++i) results += report.readOne();
    hold.closeWrite();
    for (pid_t p : pids) ::waitpid(p, nullptr, 0);
    EXPECT_EQ(std::count(results.begin(), results.end(), 'W'), 1) << "round " << round << ": " << results;
    EXPECT_EQ(std::count(results.begin(), results.end(), 'R'), kCopies - 1) << "round " << round << ": " << results;
  }
}

}  // namespace
