// 录音软件1's launcher with fakes, and the two system operations it uses on real files and
// processes: writing an executable (also while it runs) and starting a program.
#include "tools/recorder_launcher.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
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

class RecordingFiles : public platform::ExecutableFiles, public platform::ProgramStarter {
 public:
  std::vector<std::string> calls;
  Written write(const std::string& path, std::span<const std::uint8_t> bytes) override {
    calls.push_back("write " + path + " " + std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return result;
  }
  bool start(const std::string& path) override {
    calls.push_back("start " + path);
    return true;
  }
  Written result = Written::Done;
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
  std::string folder = "/opt/my board";
  tools::RecorderLauncher launcher(bytesOf(image), [&] { return folder; }, files, files);
  launcher.launch();
  const std::vector<std::string> once = {"write /opt/my board/Qelvo音频录音软件 " + image,
                                         "start /opt/my board/Qelvo音频录音软件"};
  EXPECT_EQ(files.calls, once);

  // A file in use is left as it is, and started all the same.
  files.calls.clear();
  files.result = platform::ExecutableFiles::Written::Busy;
  launcher.launch();
  EXPECT_EQ(files.calls, once);

  // Without a run directory there is nowhere to write to.
  files.calls.clear();
  folder.clear();
  launcher.launch();
  EXPECT_TRUE(files.calls.empty());

  // A program built without the recorder writes nothing.
  folder = "/opt/board";
  tools::RecorderLauncher empty({}, [&] { return folder; }, files, files);
  empty.launch();
  EXPECT_TRUE(files.calls.empty());
}

TEST(PosixExecutableFiles, WritesTheBytesExactlyAndMakesTheFileExecutableForItsOwner) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("with blanks  in it"));
  const std::string path = dir.file("with blanks  in it/Qelvo音频录音软件");
  std::string image(300000, '\0');
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>((i * 7919) >> 3);
  platform::PosixExecutableFiles files;

  EXPECT_EQ(files.write(path, bytesOf(image)), platform::ExecutableFiles::Written::Done);
  EXPECT_EQ(fileBytes(path), image);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_TRUE(info.st_mode & S_IXUSR);

  // A longer file of that name, not executable: cut to the image, executable.
  writeBytes(path, std::string(500000, 'x'));
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  EXPECT_EQ(files.write(path, bytesOf(image)), platform::ExecutableFiles::Written::Done);
  EXPECT_EQ(fileBytes(path), image);
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0740u);

  EXPECT_EQ(files.write(dir.file("no such folder/x"), bytesOf(image)), platform::ExecutableFiles::Written::Failed);
}

TEST(PosixExecutableFiles, AFileARunningProgramWasStartedFromStaysAsItWas) {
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
  // posix_spawn returns once the program runs from the file.
  const auto result = files.write(path, bytesOf(std::string("new image")));
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  EXPECT_EQ(result, platform::ExecutableFiles::Written::Busy);
  EXPECT_EQ(fileBytes(path), sleeper);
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
