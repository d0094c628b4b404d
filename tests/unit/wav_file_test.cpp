/*
 * Saves takes captured from a fake audio device and checks the WAV files byte by byte, including
 * their header fields and size. A take is built by setting a format, starting, feeding bytes and
 * stopping, and then save() writes it to a temporary directory. Little-endian readers pick header
 * fields out of the file, and Python's wave module, run as a separate process, serves as an
 * independent reader of the same file. Further tests cover saving during a take, failed saves, and
 * what a save does to permissions and symbolic links.
 */
#include "recorder/wav_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "recorder/recording_control.h"
#include "tests/fakes/fake_audio_input.h"
#include "tests/unit/file_helpers.h"

namespace qelvo::recorder {
namespace {

using qelvo::testing::fileBytes;
using qelvo::testing::TempDir;

// What Python's own WAV reader makes of a file: "channels rate width frames sha" or an error.
std::string readWithPython(const std::string& path) {
  // The path sits in single quotes so that a name with a space, such as "take 8000.wav", reaches
  // Python as one argument. Python's error output is merged into the result, so a file it cannot
  // read shows its error in the failed comparison.
  const std::string command =
      "python3 -c 'import sys, wave, hashlib\n"
      "w = wave.open(sys.argv[1], \"rb\")\n"
      "data = w.readframes(w.getnframes())\n"
      "print(w.getnchannels(), w.getframerate(), w.getsampwidth(), w.getnframes(), hashlib.sha1(data).hexdigest())' '" +
      path + "' 2>&1";
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char line[512];
    while (std::fgets(line, sizeof line, p)) out += line;
    ::pclose(p);
  }
  // print ends its line with a newline; without this the result would not equal the expected
  // one-line string.
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// Hashes through Python too, so both sides of a comparison come from the same hashlib. It leaves
// raw.bin in the directory, overwritten by the next call, so a test that counts directory entries
// must allow for it.
std::string sha1Of(const std::vector<std::uint8_t>& bytes, const TempDir& dir) {
  const std::string path = dir.file("raw.bin");
  qelvo::testing::writeBytes(path, std::string(bytes.begin(), bytes.end()));
  std::string out;
  if (FILE* p = ::popen(
          ("python3 -c 'import sys, hashlib; print(hashlib.sha1(open(sys.argv[1], \"rb\").read()).hexdigest())' '" +
           path + "'")
              .c_str(),
          "r")) {
    char line[128];
    while (std::fgets(line, sizeof line, p)) out += line;
    ::pclose(p);
  }
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// Reads four little-endian bytes: 10 B1 02 00 gives 0x0002B110, which is 176400. The cast to
// unsigned char comes first because a signed char of 0x80 or more would spread its sign over the
// higher bits. The caller must make sure that at + 3 lies inside the string.
std::uint32_t u32At(const std::string& b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::uint16_t u16At(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

// A finished take, ready to be saved. The devices are declared before the control because members
// are built in that order and the control is constructed from them; the control is also destroyed
// first.
struct Take {
  fakes::FakeAudioInputDevices devices;
  RecordingControl control{devices};
  std::vector<std::uint8_t> captured;

  Take(int channels, int rate, int bits, std::size_t bytes) {
    control.setFormat(channels, rate, bits);
    control.start();
    captured.resize(bytes);
    // The i / 256 term keeps the pattern from repeating after 256 bytes: byte 0 is 0 and byte 256
    // is 1. A lost or swapped block of 256 bytes therefore changes the content and the hash.
    for (std::size_t i = 0; i < bytes; ++i) captured[i] = static_cast<std::uint8_t>(i * 31 + i / 256);
    devices.capture(captured);
    control.stop();
  }
};

TEST(WavFile, TakesInTheirOwnFormatReadBackByAnotherReader) {
  // The byte rate and frame size are written out as literals, so the test does not repeat the
  // arithmetic it is checking.
  struct Case {
    int channels, rate, bits;
    std::size_t bytes;
    std::uint32_t bytesPerSecond;
    std::uint16_t blockAlign;
  };
  const Case cases[] = {
      {1, 8000, 16, 10000, 16000, 2},    // the default format
      {2, 44100, 16, 20000, 176400, 4},  // CD quality
      {1, 11025, 8, 4097, 11025, 1},     // 8 bits, odd length: no pad byte
      {2, 22050, 8, 9001, 44100, 2},     // 9000 bytes of whole frames
  };
  TempDir dir;
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.channels) + "/" + std::to_string(c.rate) + "/" + std::to_string(c.bits);
    Take take(c.channels, c.rate, c.bits, c.bytes);
    // Integer division drops an incomplete last frame: 9001 bytes at 2 per frame give 4500 frames,
    // or 9000 bytes. With one-byte frames the odd 4097 stays as it is.
    const std::size_t data = c.bytes / c.blockAlign * c.blockAlign;
    const std::string path = dir.file("take " + std::to_string(c.rate) + ".wav");
    ASSERT_TRUE(take.control.save(path, true)) << what;

    const std::string file = fileBytes(path);
    // The header takes 44 bytes: 12 for RIFF and WAVE, 24 for the fmt chunk and 8 for the data
    // chunk's header. The check is fatal because the reads below index fixed offsets without a
    // bounds check.
    ASSERT_EQ(file.size(), data + 44) << what;
    EXPECT_EQ(file.substr(0, 4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes, so it is the data plus 36: 10036 for the
    // 10000-byte take.
    EXPECT_EQ(u32At(file, 4), data + 36) << what;
    EXPECT_EQ(file.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32At(file, 16), 16u);
    EXPECT_EQ(u16At(file, 20), 1);
    EXPECT_EQ(u16At(file, 22), c.channels);
    EXPECT_EQ(u32At(file, 24), static_cast<std::uint32_t>(c.rate));
    EXPECT_EQ(u32At(file, 28), c.bytesPerSecond) << what;
    EXPECT_EQ(u16At(file, 32), c.blockAlign) << what;
    EXPECT_EQ(u16At(file, 34), c.bits);
    EXPECT_EQ(file.substr(36, 4), "data");
    EXPECT_EQ(u32At(file, 40), data);

    const std::vector<std::uint8_t> frames(take.captured.begin(),
                                           take.captured.begin() + static_cast<std::ptrdiff_t>(data));
    // For the first case the expected line begins "1 8000 2 5000": 10000 bytes at 2 per frame. The
    // hash covers whole frames, so a byte left over at the end must not appear in the file.
    EXPECT_EQ(readWithPython(path), std::to_string(c.channels) + " " + std::to_string(c.rate) + " " +
                                        std::to_string(c.bits / 8) + " " + std::to_string(data / c.blockAlign) + " " +
                                        sha1Of(frames, dir))
        << what;
  }
}

TEST(WavFile, SavedTwiceIdenticalAndInTheTakesFormat) {
  TempDir dir;
  Take take(1, 8000, 16, 7000);
  // The lists change after the take: the file keeps the take's format.
  ASSERT_TRUE(take.control.setFormat(2, 44100, 8));
  ASSERT_TRUE(take.control.save(dir.file("a.wav"), true));
  ASSERT_TRUE(take.control.save(dir.file("b.wav"), true));
  const std::string a = fileBytes(dir.file("a.wav"));
  EXPECT_EQ(a, fileBytes(dir.file("b.wav")));
  // Had the save used the format chosen later, these fields would read 2, 44100 and 8.
  EXPECT_EQ(u16At(a, 22), 1);
  EXPECT_EQ(u32At(a, 24), 8000u);
  EXPECT_EQ(u16At(a, 34), 16);
  EXPECT_FALSE(take.control.hasUnsavedFrames());
  // The take stays after saving; only the next Record discards it.
  EXPECT_EQ(take.control.takeBytes().size(), 7000u);
}

TEST(WavFile, SaveDuringATakeEndsItWithEverythingCapturedSoFar) {
  TempDir dir;
  fakes::FakeAudioInputDevices devices;
  RecordingControl control(devices);
  control.start();
  devices.capture(6000, 0x11);
  ASSERT_TRUE(control.save(dir.file("live.wav"), true));
  // The 6000 bytes captured before the save plus the 44-byte header. The take was never stopped by
  // hand, so save() has to end it and close the device itself.
  EXPECT_EQ(fileBytes(dir.file("live.wav")).size(), 6044u);
  EXPECT_FALSE(devices.hasOpenInput());
  EXPECT_EQ(control.position(), -1);
  EXPECT_FALSE(control.isRecording());
  // Nothing more arrives; the buttons have no device to act on.
  EXPECT_EQ(devices.capture(4096, 0x22), 0u);
  EXPECT_TRUE(control.pause());
  EXPECT_TRUE(control.resume());
  EXPECT_TRUE(control.stop());
  // Saving again must give the same file, which shows that neither the late capture nor the button
  // calls changed the finished take.
  ASSERT_TRUE(control.save(dir.file("again.wav"), true));
  EXPECT_EQ(fileBytes(dir.file("again.wav")), fileBytes(dir.file("live.wav")));
}

TEST(WavFile, FailuresWriteNothingAndSayFalse) {
  TempDir dir;
  Take take(1, 8000, 16, 100);
  // No such folder; a folder in the file's place; an empty name.
  EXPECT_FALSE(take.control.save(dir.file("missing/take.wav"), true));
  std::filesystem::create_directory(dir.file("folder.wav"));
  EXPECT_FALSE(take.control.save(dir.file("folder.wav"), true));
  EXPECT_FALSE(take.control.save("", true));
  // A failed save must not mark the take as saved, or the user could lose it without being asked.
  EXPECT_TRUE(take.control.hasUnsavedFrames());
  // Overwrite not set: an existing file stays as it was.
  qelvo::testing::writeBytes(dir.file("old.wav"), "old");
  EXPECT_FALSE(take.control.save(dir.file("old.wav"), false));
  EXPECT_EQ(fileBytes(dir.file("old.wav")), "old");
  EXPECT_TRUE(take.control.save(dir.file("old.wav"), true));
  // 100 bytes of samples and 44 of header; the three old bytes are gone.
  EXPECT_EQ(fileBytes(dir.file("old.wav")).size(), 144u);
  // No leftovers beside the files.
  int entries = 0;
  // Adds 1 for each entry other than folder.wav, which this test made itself. Just old.wav should
  // remain, so a temporary file left by any of the failed saves would raise the count.
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) entries += e.path().filename() != "folder.wav";
  EXPECT_EQ(entries, 1);
  // Before any take there is nothing to save.
  fakes::FakeAudioInputDevices devices;
  RecordingControl idle(devices);
  EXPECT_FALSE(idle.save(dir.file("nothing.wav"), true));
  EXPECT_FALSE(std::filesystem::exists(dir.file("nothing.wav")));
}

// Saving over a file changes its bytes only: its permissions stay, and a symbolic link stays
// a link, with the take written to the file it leads to (also one that does not exist yet).
// A new recording gets the usual permissions of the user's files.
TEST(WavFile, SavingOverAFileKeepsItsModeAndWritesThroughALink) {
  TempDir dir;
  Take take(1, 8000, 16, 100);
  // The umask belongs to the whole process. Fixing it at 022 makes the expected 0644 independent
  // of the shell that runs the tests, and the old value is put back after the save.
  const mode_t umask = ::umask(022);
  const std::string saved = [&] {
    // A fatal assertion cannot be used in a lambda that returns a string. The size check further
    // down stops the test instead, once the umask is restored.
    EXPECT_TRUE(take.control.save(dir.file("plain.wav"), true));
    return fileBytes(dir.file("plain.wav"));
  }();
  ::umask(umask);
  ASSERT_EQ(saved.size(), 144u);
  EXPECT_EQ(std::filesystem::status(dir.file("plain.wav")).permissions() & std::filesystem::perms::mask,
            std::filesystem::perms(0644));

  struct Case {
    const char* what;
    const char* mode;  // of the file saved over; empty for none
    bool throughLink;
  };
  const Case cases[] = {
      {"private file", "0600", false},
      {"shared file", "0664", false},
      {"link to a private file", "0600", true},
      {"link to no file yet", "", true},
  };
  for (const Case& c : cases) {
    const std::string target = dir.file(std::string(c.what) + " target.wav");
    const std::string chosen = c.throughLink ? dir.file(std::string(c.what) + ".wav") : target;
    // With no mode the target is not created, so the link made below leads to a file that does not
    // exist until the save.
    if (*c.mode) {
      qelvo::testing::writeBytes(target, "an older recording");
      // The mode is an octal string, hence base 8. Setting it after the write gives the exact bits
      // whatever the umask, so 0664 keeps its group write bit.
      std::filesystem::permissions(target, static_cast<std::filesystem::perms>(std::stoi(c.mode, nullptr, 8)));
    }
    if (c.throughLink) std::filesystem::create_symlink(target, chosen);

    ASSERT_TRUE(take.control.save(chosen, true)) << c.what;
    EXPECT_EQ(fileBytes(target), saved) << c.what;
    EXPECT_EQ(std::filesystem::is_symlink(chosen), c.throughLink) << c.what;
    if (*c.mode) {
      const auto mode = std::filesystem::status(target).permissions() & std::filesystem::perms::mask;
      EXPECT_EQ(mode, static_cast<std::filesystem::perms>(std::stoi(c.mode, nullptr, 8))) << c.what;
    }
  }
}

TEST(WavFile, HeaderFieldsComeFromTheDescriptor) {
  // The four bytes of this size all differ, so a wrong byte order would show. The header is built
  // from the number alone, and no samples of that length are needed.
  const auto h = wavHeader(platform::pcmFormat(2, 44100, 16), 0x01020304);
  const std::string s(h.begin(), h.end());
  EXPECT_EQ(u32At(s, 4), 0x01020304u + 36);
  EXPECT_EQ(u32At(s, 28), 176400u);
  EXPECT_EQ(u16At(s, 32), 4);
  EXPECT_EQ(u32At(s, 40), 0x01020304u);
}

}  // namespace
}  // namespace qelvo::recorder
