// The take kept on disk while it is recorded: saved byte for byte as the in-memory writer
// writes it, found again after the recorder died, and stopped with what it holds when the
// disk is full.
#include "recorder/take_spool.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/audio_input.h"
#include "recorder/recording_control.h"
#include "recorder/wav_file.h"
#include "tests/fakes/fake_audio_input.h"
#include "tests/unit/file_helpers.h"

namespace qelvo::recorder {
namespace {

namespace fs = std::filesystem;
using qelvo::testing::fileBytes;
using qelvo::testing::TempDir;

std::vector<std::uint8_t> pattern(std::size_t bytes, unsigned seed) {
  std::vector<std::uint8_t> v(bytes);
  std::uint32_t x = seed * 2654435761u + 1;
  for (auto& b : v) {
    x = x * 1664525u + 1013904223u;
    b = static_cast<std::uint8_t>(x >> 24);
  }
  return v;
}

std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
  return names;
}

// Ten minutes of stereo 44100 Hz 16 bits, fed in device-sized pieces (with a pause and a
// partial buffer in the middle), saved twice: both files equal, byte for byte, what the
// in-memory writer makes of the same frames.
TEST(TakeSpool, ATenMinuteTakeIsSavedByteForByteAsTheInMemoryWriterWritesIt) {
  TempDir dir;
  fakes::FakeAudioInputDevices devices;
  RecordingControl control(devices, dir.file("spool"));
  ASSERT_TRUE(control.setFormat(2, 44100, 16));
  ASSERT_TRUE(control.start());
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
  const std::size_t seconds = 60;  // every byte is watched there: a minute tells the same
#else
  const std::size_t seconds = 600;
#endif
  const std::size_t total = seconds * 44100 * 4;
  const std::vector<std::uint8_t> sound = pattern(1 << 20, 5);
  std::size_t sent = 0;
  for (unsigned i = 0; sent < total; ++i) {
    // Pieces of changing lengths from changing places of the sound, so no two buffers match.
    const std::size_t length = std::min<std::size_t>(total - sent, 96 * 1024 + i % 7);
    const std::size_t from = (i * 4099u) % (sound.size() - length);
    devices.capture(std::vector<std::uint8_t>(sound.begin() + static_cast<std::ptrdiff_t>(from),
                                              sound.begin() + static_cast<std::ptrdiff_t>(from + length)));
    sent += length;
    if (i == 100) {
      control.pause();  // the partial buffer comes back whole frames only
      control.resume();
    }
  }
  control.stop();
  // What the device handed back, in whole frames, is what the take holds.
  const std::vector<std::uint8_t> take = control.takeBytes();
  ASSERT_GE(take.size(), total - 8192);
  ASSERT_EQ(take.size() % 4, 0u);

  const std::string a = dir.file("a.wav"), b = dir.file("b.wav"), reference = dir.file("reference.wav");
  ASSERT_TRUE(control.save(a, true));
  ASSERT_TRUE(control.save(b, true)) << "saved again under another name";
  ASSERT_TRUE(writeWavFile(reference, control.takeFormat(), std::vector<std::vector<std::uint8_t>>{take}));
  const std::string expected = fileBytes(reference);
  ASSERT_EQ(expected.size(), 44 + take.size());
  EXPECT_TRUE(fileBytes(a) == expected);
  EXPECT_TRUE(fileBytes(b) == expected);
  EXPECT_FALSE(control.hasUnsavedFrames());
}

// A recorder that dies mid-take (no destructor runs) leaves its take; the next run finds it,
// takes it over and saves it. Spools of saved or empty takes are cleared away, and the take of
// a recorder that still runs is nobody else's.
TEST(TakeSpool, ATakeLeftByARecorderThatDiedIsFoundAndSaved) {
  TempDir dir;
  const std::string folder = dir.file("spool");
  const std::vector<std::uint8_t> bytes = pattern(3 * 4096 + 1000, 7);
  auto recordAndDie = [&](bool save, bool capture) {
    const pid_t child = fork();
    if (child == 0) {
      fakes::FakeAudioInputDevices devices;
      auto* control = new RecordingControl(devices, folder);  // never destroyed
      control->setFormat(1, 22050, 16);
      control->start();
      if (capture) devices.capture(bytes);
      if (save) control->save(dir.file("saved.wav"), true);
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
  };
  recordAndDie(true, true);    // saved before it died
  recordAndDie(false, false);  // died before anything came
  recordAndDie(false, true);   // died with an unsaved take
  ASSERT_EQ(filesIn(folder).size(), 3u);

  fakes::FakeAudioInputDevices devices;
  RecordingControl running(devices, folder);
  running.start();
  devices.capture(bytes);  // this run's own take is not a leftover

  RecordingControl next(devices, folder);
  const std::vector<std::string> left = next.leftoverTakes();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(filesIn(folder).size(), 2u) << "the saved and the empty one are gone, the running one stays";
  ASSERT_TRUE(next.adoptTake(left[0]));
  EXPECT_TRUE(next.hasUnsavedFrames());
  EXPECT_EQ(next.takeFormat().samplesPerSecond, 22050u);
  EXPECT_EQ(next.takeFormat().channels, 1u);
  const std::string out = dir.file("found.wav");
  ASSERT_TRUE(next.save(out, true));
  std::vector<std::uint8_t> whole(bytes.begin(), bytes.begin() + 3 * 4096);  // the buffers handed back
  const std::string file = fileBytes(out);
  EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + 44, file.end()), whole);
  EXPECT_TRUE(next.leftoverTakes().empty()) << "saved: nobody is asked again";
  next.discardTake();
  EXPECT_FALSE(fs::exists(left[0]));

  // Not a spool of this program, or not a take: left alone.
  qelvo::testing::writeBytes(folder + "/notes.txt", "x");
  qelvo::testing::writeBytes(folder + "/take-1-0.wav", std::string(44, 'z'));
  EXPECT_TRUE(next.leftoverTakes().empty());
  EXPECT_FALSE(next.adoptTake(folder + "/take-1-0.wav"));
  EXPECT_TRUE(fs::exists(folder + "/notes.txt"));
}

// A full disk (here: the largest file the process may write) ends the take; what was written
// before stays whole frames and is saved.
TEST(TakeSpool, AFullDiskEndsTheTakeKeepingWhatWasWritten) {
  TempDir dir;
  fakes::FakeAudioInputDevices devices;
  RecordingControl control(devices, dir.file("spool"));
  control.setFormat(2, 44100, 16);
  ASSERT_TRUE(control.start());
  rlimit before{};
  getrlimit(RLIMIT_FSIZE, &before);
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = before;
  small.rlim_cur = 44 + 10 * 4096 + 1000;  // room for ten buffers and a bit
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::vector<std::uint8_t> sound = pattern(20 * 4096, 3);
  devices.capture(sound);
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, oldHandler);

  EXPECT_TRUE(control.spoolFailed());
  EXPECT_EQ(control.takeBytes(), std::vector<std::uint8_t>(sound.begin(), sound.begin() + 10 * 4096));
  EXPECT_EQ(devices.queuedBuffers(), 0u) << "nothing more is captured";
  const std::string out = dir.file("kept.wav");
  ASSERT_TRUE(control.save(out, true));
  EXPECT_EQ(fileBytes(out).size(), 44u + 10 * 4096);
}

TEST(TakeSpool, TheSpoolGoesWithTheRecorderAndWithTheNextTake) {
  TempDir dir;
  const std::string folder = dir.file("spool");
  fakes::FakeAudioInputDevices devices;
  {
    RecordingControl control(devices, folder);
    control.start();
    devices.capture(pattern(9000, 1));
    ASSERT_EQ(filesIn(folder).size(), 1u);
    control.start();  // the next take
    ASSERT_EQ(filesIn(folder).size(), 1u);
    EXPECT_TRUE(control.takeBytes().empty());
  }
  EXPECT_TRUE(filesIn(folder).empty()) << "removed when the recorder ends";

  // A folder that cannot be made: no take starts.
  qelvo::testing::writeBytes(dir.file("file"), "x");
  RecordingControl nowhere(devices, dir.file("file") + "/spool");
  EXPECT_FALSE(nowhere.start());
  EXPECT_TRUE(nowhere.spoolFailed());
  EXPECT_FALSE(nowhere.hasTake());
}

}  // namespace
}  // namespace qelvo::recorder
