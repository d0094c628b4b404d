// 录音软件1's launcher with fakes, and the two system operations it uses on real files and
// processes: writing an executable (also while it runs) and starting a program.
#include "tools/recorder_launcher.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "assets/recorder_image/recorder_image.h"
#include "platform/linux/posix_executable_files.h"
#include "platform/qt/qt_program_starter.h"
#include "tests/unit/file_helpers.h"

extern char** environ;

namespace qelvo::testing {
namespace {

std::span<const std::uint8_t> bytesOf(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Writes, look-ups and starts noted; each path answers as the test sets it (by default a write
// succeeds and no file holds the image).
class RecordingFiles : public platform::ExecutableFiles, public platform::ProgramStarter {
 public:
  std::vector<std::string> calls;
  std::map<std::string, Written> writeResult;
  std::set<std::string> holding;
  Written write(const std::string& path, std::span<const std::uint8_t> bytes) override {
    calls.push_back("write " + path + " " + std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    const auto found = writeResult.find(path);
    return found == writeResult.end() ? Written::Done : found->second;
  }
  bool holds(const std::string& path, std::span<const std::uint8_t>) override {
    calls.push_back("holds " + path);
    return holding.count(path) > 0;
  }
  bool start(const std::string& path) override {
    calls.push_back("start " + path);
    return true;
  }
};

#ifdef QELVO_RECORDER_FILE
TEST(RecorderImage, IsTheRecorderAsBuiltInsideTheProgram) {
  const auto image = assets::recorderImage();
  const std::string built = fileBytes(QELVO_RECORDER_FILE);
  ASSERT_FALSE(built.empty());
  ASSERT_EQ(image.size(), built.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data()), image.size()), built);
  EXPECT_EQ(assets::recorderImage().data(), image.data()) << "one block for the whole run, not a copy";
}
#endif

TEST(RecorderLauncher, WritesTheImageNextToTheBoardThenStartsIt) {
  const std::string image = "MZ\x01\x02image";
  RecordingFiles files;
  tools::RecorderPlace place{"/opt/my board", false};
  int fallbacksAsked = 0;
  tools::RecorderLauncher launcher(
      bytesOf(image), [&] { return place; },
      [&] {
        ++fallbacksAsked;
        return "/d";
      },
      files, files);
  const auto outcome = launcher.launch();
  EXPECT_EQ(files.calls, (std::vector<std::string>{"write /opt/my board/Qelvo音频录音软件 " + image,
                                                   "start /opt/my board/Qelvo音频录音软件"}));
  EXPECT_EQ(outcome.startedFrom, "/opt/my board/Qelvo音频录音软件");
  EXPECT_TRUE(outcome.started);
  EXPECT_EQ(fallbacksAsked, 0);

  // The recorder installed beside an installed board is started as it is, never written.
  files.calls.clear();
  place = {"/usr/lib/qelvo", true};
  EXPECT_TRUE(launcher.launch().installed);
  EXPECT_EQ(files.calls, std::vector<std::string>{"start /usr/lib/qelvo/Qelvo音频录音软件"});
  EXPECT_EQ(fallbacksAsked, 0);

  // Without a folder there is nowhere to write to.
  files.calls.clear();
  place = {};
  EXPECT_FALSE(launcher.launch().attempted);
  EXPECT_TRUE(files.calls.empty());

  // A program built without the recorder writes nothing.
  place = {"/opt/board", false};
  tools::RecorderLauncher empty(
      {}, [&] { return place; }, [] { return "/d"; }, files, files);
  empty.launch();
  EXPECT_TRUE(files.calls.empty());
}

// Where the image cannot be put next to the board, the file there is started only when it is
// the built-in recorder byte for byte; otherwise the user's data folder is tried the same way.
TEST(RecorderLauncher, AFileThatCouldNotBeReplacedIsStartedOnlyWhenItIsTheRecorder) {
  using Written = platform::ExecutableFiles::Written;
  const std::string board = "/opt/board/Qelvo音频录音软件";
  const std::string data = "/home/host/.local/share/qelvo/Qelvo音频录音软件";
  struct Case {
    const char* what;
    Written boardWrite;
    bool boardHolds;
    Written dataWrite;
    bool dataHolds;
    std::string started;  // empty: nothing
  };
  const Case cases[] = {
      {"written next to the board", Written::Done, false, Written::Done, false, board},
      {"not writable there, but the recorder is there", Written::Failed, true, Written::Done, false, board},
      {"in use there and the recorder (Windows)", Written::Busy, true, Written::Done, false, board},
      {"another file there: the user's folder", Written::Failed, false, Written::Done, false, data},
      {"in use there by something else", Written::Busy, false, Written::Done, false, data},
      {"the user's folder full, the recorder already there", Written::Failed, false, Written::Failed, true, data},
      {"nowhere: nothing started", Written::Failed, false, Written::Failed, false, ""},
  };
  for (const Case& c : cases) {
    RecordingFiles files;
    files.writeResult = {{board, c.boardWrite}, {data, c.dataWrite}};
    if (c.boardHolds) files.holding.insert(board);
    if (c.dataHolds) files.holding.insert(data);
    const std::string image = "MZ";
    tools::RecorderLauncher launcher(
        bytesOf(image),
        [] {
          return tools::RecorderPlace{"/opt/board", false};
        },
        [] { return "/home/host/.local/share/qelvo"; }, files, files);
    const auto outcome = launcher.launch();
    EXPECT_EQ(outcome.startedFrom, c.started) << c.what;
    EXPECT_EQ(outcome.written, c.boardWrite) << c.what;
    const auto starts = std::count_if(files.calls.begin(), files.calls.end(),
                                      [](const std::string& call) { return call.starts_with("start "); });
    EXPECT_EQ(starts, c.started.empty() ? 0 : 1) << c.what;
    if (!c.started.empty()) {
      EXPECT_EQ(files.calls.back(), "start " + c.started) << c.what;
    }
  }
}

std::string testImage(std::size_t size) {
  std::string image(size, '\0');
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>((i * 7919) >> 3);
  return image;
}

bool executableForOwner(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IXUSR) != 0;
}

// Everything in `folder` but the names given: a part-written file left behind, say.
std::vector<std::string> othersIn(const std::string& folder, const std::vector<std::string>& known) {
  std::vector<std::string> found;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (std::find(known.begin(), known.end(), name) == known.end()) found.push_back(name);
  }
  return found;
}

TEST(PosixExecutableFiles, WritesTheBytesExactlyAndMakesTheFileExecutableForItsOwner) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("with blanks  in it"));
  const std::string path = dir.file("with blanks  in it/Qelvo音频录音软件");
  const std::string image = testImage(300000);
  platform::PosixExecutableFiles files;

  EXPECT_EQ(files.write(path, bytesOf(image)), platform::ExecutableFiles::Written::Done);
  EXPECT_EQ(fileBytes(path), image);
  EXPECT_TRUE(executableForOwner(path));

  // A longer file of that name, not executable: replaced by the image, executable.
  writeBytes(path, std::string(500000, 'x'));
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  EXPECT_EQ(files.write(path, bytesOf(image)), platform::ExecutableFiles::Written::Done);
  EXPECT_EQ(fileBytes(path), image);
  EXPECT_TRUE(executableForOwner(path));
  EXPECT_TRUE(othersIn(dir.file("with blanks  in it"), {"Qelvo音频录音软件"}).empty());

  EXPECT_EQ(files.write(dir.file("no such folder/x"), bytesOf(image)), platform::ExecutableFiles::Written::Failed);
}

// A symbolic link at the name is replaced by the program; the file it leads to (or the place
// a dangling one names) is never written.
TEST(PosixExecutableFiles, ALinkAtTheNameIsReplacedNeverFollowed) {
  TempDir dir;
  const std::string image = testImage(4096);
  platform::PosixExecutableFiles files;
  const std::string notes = dir.file("notes.txt");
  writeBytes(notes, "the host's notes");
  ASSERT_EQ(::chmod(notes.c_str(), 0600), 0);
  struct Case {
    const char* what;
    std::string leadsTo;
  };
  const Case cases[] = {{"link to a file", notes}, {"dangling link", dir.file("made by nobody")}};
  for (const Case& c : cases) {
    const std::string path = dir.file(std::string(c.what) + "/Qelvo音频录音软件");
    std::filesystem::create_directory(dir.file(c.what));
    std::filesystem::create_symlink(c.leadsTo, path);
    EXPECT_EQ(files.write(path, bytesOf(image)), platform::ExecutableFiles::Written::Done) << c.what;
    EXPECT_FALSE(std::filesystem::is_symlink(path)) << c.what;
    EXPECT_EQ(fileBytes(path), image) << c.what;
    EXPECT_TRUE(executableForOwner(path)) << c.what;
  }
  EXPECT_EQ(fileBytes(notes), "the host's notes");
  EXPECT_EQ(std::filesystem::status(notes).permissions() & std::filesystem::perms::mask, std::filesystem::perms(0600));
  EXPECT_FALSE(std::filesystem::exists(dir.file("made by nobody")));
}

// Run in a child process, so that its limits and mounts stay its own: the exit code says
// how `body` went (0 = as expected, 77 = the system does not allow the set-up).
int inChild(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// The disk fills up while the image is written: the old file stays as it was, nothing
// part-written is left, and the write says it failed. The full disk is a 3 MiB file system
// of its own where the system lets the test mount one, and a file size limit otherwise.
TEST(PosixExecutableFiles, AFullDiskLeavesTheOldFileAndNoPartOfTheNewOne) {
  const std::string image = testImage(5 * 1024 * 1024);
  struct Case {
    const char* what;
    bool mount;
  };
  for (const Case c : {Case{"3 MiB file system", true}, Case{"file size limit", false}}) {
    TempDir dir;
    const std::string path = dir.file("Qelvo音频录音软件");
    const int result = inChild([&] {
      if (c.mount) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=3m") != 0)
          return 77;
      }
      writeBytes(path, "an older recorder");
      if (!c.mount) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{3 * 1024 * 1024, 3 * 1024 * 1024};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 77;
      }
      platform::PosixExecutableFiles files;
      if (files.write(path, bytesOf(image)) != platform::ExecutableFiles::Written::Failed) return 1;
      if (fileBytes(path) != "an older recorder") return 2;
      if (!othersIn(dir.path(), {"Qelvo音频录音软件"}).empty()) return 3;
      if (files.holds(path, bytesOf(image))) return 4;
      return 0;
    });
    if (result == 77) {
      std::printf("(%s: not allowed here, skipped)\n", c.what);
      continue;
    }
    EXPECT_EQ(result, 0) << c.what << " (1: not failed, 2: old file changed, 3: leftovers, 4: held)";
  }
}

// A program started from the file goes on running from it while the name gets the new image;
// starting the name then meets the running program's guard against a second copy.
TEST(PosixExecutableFiles, ARunningProgramKeepsItsFileWhileTheNameGetsTheNewImage) {
  TempDir dir;
  const std::string path = dir.file("Qelvo音频录音软件");
  const std::string sleeper = fileBytes("/bin/sleep");
  ASSERT_FALSE(sleeper.empty());
  platform::PosixExecutableFiles files;
  ASSERT_EQ(files.write(path, bytesOf(sleeper)), platform::ExecutableFiles::Written::Done);

  pid_t pid = 0;
  char arg0[] = "sleep";
  char arg1[] = "30";
  char* argv[] = {arg0, arg1, nullptr};
  ASSERT_EQ(::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ), 0);
  const std::string image = testImage(70000);
  const auto result = files.write(path, bytesOf(image));
  const bool running = ::kill(pid, 0) == 0;
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  EXPECT_EQ(result, platform::ExecutableFiles::Written::Done);
  EXPECT_TRUE(running);
  EXPECT_EQ(fileBytes(path), image);
}

TEST(PosixExecutableFiles, HoldsOnlyARunnableRegularFileWithExactlyTheseBytes) {
  TempDir dir;
  const std::string image = testImage(100000);
  platform::PosixExecutableFiles files;
  const std::string same = dir.file("same");
  ASSERT_EQ(files.write(same, bytesOf(image)), platform::ExecutableFiles::Written::Done);
  std::string changed = image;
  changed[77777] ^= 1;
  writeBytes(dir.file("one byte changed"), changed);
  writeBytes(dir.file("shorter"), image.substr(0, image.size() - 1));
  writeBytes(dir.file("longer"), image + "x");
  writeBytes(dir.file("not runnable"), image);
  for (const char* name : {"one byte changed", "shorter", "longer"}) ::chmod(dir.file(name).c_str(), 0755);
  ::chmod(dir.file("not runnable").c_str(), 0644);
  std::filesystem::create_symlink(same, dir.file("link to the same"));
  std::filesystem::create_directory(dir.file("a folder"));

  EXPECT_TRUE(files.holds(same, bytesOf(image)));
  for (const char* name : {"one byte changed", "shorter", "longer", "link to the same", "a folder", "missing"})
    EXPECT_FALSE(files.holds(dir.file(name), bytesOf(image))) << name;
  // Without any execute bit even the superuser may not run it.
  EXPECT_FALSE(files.holds(dir.file("not runnable"), bytesOf(image)));
}

TEST(QtProgramStarter, StartsThePathAsItStandsWithNoArgumentsInTheCurrentFolderAndEnvironment) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("a folder with blanks"));
  const std::string program = dir.file("a folder with blanks/Qelvo音频录音软件");
  const std::string report = dir.file("report");
  writeBytes(program, "#!/bin/sh\n{ echo \"args=$#\"; echo \"cwd=$(pwd)\"; echo \"env=$QELVO_STARTER_TEST\"; } > \"" +
                          report + ".tmp\" && mv \"" + report + ".tmp\" \"" + report + "\"\n");
  ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  ::setenv("QELVO_STARTER_TEST", "inherited", 1);

  platform::QtProgramStarter starter;
  const bool started = starter.start(program);
  std::filesystem::current_path(before);
  ::unsetenv("QELVO_STARTER_TEST");
  ASSERT_TRUE(started);
  for (int i = 0; i < 500 && !std::filesystem::exists(report); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(fileBytes(report), "args=0\ncwd=" + dir.path() + "\nenv=inherited\n");

  EXPECT_FALSE(starter.start(dir.file("missing")));
}

}  // namespace
}  // namespace qelvo::testing
