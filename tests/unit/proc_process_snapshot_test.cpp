#include "platform/linux/proc_process_snapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using qelvo::platform::ProcProcessSnapshot;

// A small /proc look-alike: one folder per process with the files the snapshot reads.
class ProcTree : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("qelvo-proc-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path process(const std::string& pid) {
    fs::create_directories(root_ / pid);
    return root_ / pid;
  }
  static void write(const fs::path& file, const std::string& content) {
    std::ofstream(file, std::ios::binary) << content;
  }
  std::string root() const { return root_.string(); }

  fs::path root_;
};

TEST_F(ProcTree, NameComesFromTheExecutableThenArgvZeroThenComm) {
  struct Case {
    const char* pid;
    const char* exeTarget;  // nullptr: no readable link
    std::string cmdline;
    std::string comm;
    std::string expected;
  };
  const Case cases[] = {
      {"1", "/usr/lib/systemd/systemd", std::string("/sbin/init\0splash\0", 18), "systemd\n", "systemd"},
      {"20", "/opt/板/Qelvo音频助手", std::string("./renamed\0", 10), "Qelvo音频助\n", "Qelvo音频助手"},
      {"21", "/opt/板/Qelvo音频助手 (deleted)", "", "x\n", "Qelvo音频助手"},
      {"30", nullptr, std::string("/usr/bin/Xvfb\0:1\0", 17), "Xvfb\n", "Xvfb"},
      {"31", nullptr, std::string("relative-name\0", 14), "relative\n", "relative-name"},
      {"40", nullptr, "", "kworker/0:1\n", "kworker/0:1"},
      {"50", nullptr, "", "", ""},
  };
  for (const Case& c : cases) {
    const fs::path dir = process(c.pid);
    if (c.exeTarget) fs::create_symlink(c.exeTarget, dir / "exe");
    if (!c.cmdline.empty()) write(dir / "cmdline", c.cmdline);
    if (!c.comm.empty()) write(dir / "comm", c.comm);
    EXPECT_EQ(ProcProcessSnapshot::nameOf(dir.string()), c.expected) << "process " << c.pid;
  }
}

TEST_F(ProcTree, ListsEveryProcessFolderAndNothingElse) {
  for (const char* pid : {"1", "7", "123"}) write(process(pid) / "comm", std::string("p") + pid + "\n");
  write(process("sys") / "comm", "not a process\n");
  write(process("12a") / "comm", "not a process\n");
  write(root_ / "uptime", "1.0 2.0\n");
  fs::create_directory_symlink(root_ / "7", root_ / "self");

  ProcProcessSnapshot snapshot(root());
  auto names = snapshot.executableNames();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"p1", "p123", "p7"}));
  EXPECT_EQ(snapshot.ownFileName(), "p7");
}

// A child forked by a copy of this program runs the parent's file until it turns into the
// program it starts (a library starting a helper does that); taken for another copy, it made
// two copies started together both give way. Only the very file of its parent counts so: a
// copy elsewhere, of another file of the same name, is another program.
TEST_F(ProcTree, AForkedChildOfThisProgramIsNoCopyOfIt) {
  const fs::path board = root_ / "bin" / "Qelvo音频助手", elsewhere = root_ / "other" / "Qelvo音频助手";
  for (const fs::path& file : {board, elsewhere}) {
    fs::create_directories(file.parent_path());
    write(file, "program");
  }
  struct Case {
    const char* pid;
    const fs::path* exe;
    const char* stat;  // nullptr: none readable
    std::string expected;
  };
  const Case cases[] = {
      {"100", &board, "100 (Qelvo音频助手) S 1 100 100", "Qelvo音频助手"},        // this copy
      {"101", &board, "101 (Qelvo音频助手) R 100 100 100", ""},                   // its forked child
      {"102", &board, "102 (odd) name)) S 100 100 100", ""},                      // a name with ')' in it
      {"103", &board, "103 (Qelvo音频助手) S 55 103 103", "Qelvo音频助手"},       // a copy started elsewhere
      {"104", &elsewhere, "104 (Qelvo音频助手) S 100 104 104", "Qelvo音频助手"},  // another file it started
      {"105", &board, nullptr, "Qelvo音频助手"},                                  // parent unknown
      {"106", &board, "106 (Qelvo音频助手) S 999 106 106", "Qelvo音频助手"},      // parent gone
  };
  for (const Case& c : cases) {
    const fs::path dir = process(c.pid);
    fs::create_symlink(*c.exe, dir / "exe");
    if (c.stat) write(dir / "stat", std::string(c.stat) + " 0 0 0\n");
  }
  fs::create_directory_symlink(root_ / "100", root_ / "self");

  ProcProcessSnapshot snapshot(root());
  const std::vector<std::string> names = snapshot.executableNames();
  ASSERT_EQ(names.size(), std::size(cases));
  // The snapshot keeps the folder listing's order, which is not the pids' here.
  std::vector<std::string> listed;
  for (const auto& entry : fs::directory_iterator(root_)) {
    const std::string name = entry.path().filename().string();
    if (std::all_of(name.begin(), name.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) listed.push_back(name);
  }
  ASSERT_EQ(listed.size(), names.size());
  for (const Case& c : cases) {
    const auto at = static_cast<std::size_t>(std::find(listed.begin(), listed.end(), c.pid) - listed.begin());
    ASSERT_LT(at, names.size()) << c.pid;
    EXPECT_EQ(names[at], c.expected) << "process " << c.pid;
  }
}

TEST(ProcProcessSnapshotLive, SeesItselfAndStartsWithTheFirstProcess) {
  ProcProcessSnapshot snapshot;
  const auto names = snapshot.executableNames();
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(snapshot.ownFileName(), "unit_tests");
  EXPECT_NE(std::find(names.begin() + 1, names.end(), "unit_tests"), names.end());
  EXPECT_EQ(names.front(), ProcProcessSnapshot::nameOf("/proc/1"));
}

TEST(ProcProcessSnapshotLive, MissingProcFolderGivesAnEmptySnapshot) {
  ProcProcessSnapshot snapshot("/nonexistent-proc-root");
  EXPECT_TRUE(snapshot.executableNames().empty());
}

}  // namespace
