// The take spool in folders named in scripts the system's narrow code page lacks (Hangul and
// Thai are outside code page 936, which the Windows test run uses): every step of a take, and
// a take left by a recorder that ended, works there as in any other folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_paths.h"
#include "recorder/take_spool.h"
#include "recorder/wav_file.h"
#include "tests/unit/file_helpers.h"

namespace qelvo::recorder {
namespace {

using qelvo::testing::fileBytes;
using qelvo::testing::TempDir;

bool exists(const std::string& path) { return std::filesystem::exists(platform::toFileSystemPath(path)); }

platform::PcmFormat monoFormat() {
  platform::PcmFormat f;
  f.formatTag = 1;
  f.channels = 1;
  f.samplesPerSecond = 8000;
  f.bitsPerSample = 16;
  f.blockAlign = 2;
  f.averageBytesPerSecond = 16000;
  return f;
}

std::string wavBytes(const platform::PcmFormat& format, const std::vector<std::uint8_t>& frames) {
  const auto header = wavHeader(format, static_cast<std::uint32_t>(frames.size()));
  return std::string(header.begin(), header.end()) + std::string(frames.begin(), frames.end());
}

class SpoolFolderNames : public ::testing::TestWithParam<const char*> {};

TEST_P(SpoolFolderNames, ATakeIsRecordedSavedAndFoundAgainThere) {
  TempDir dir;
  const std::string folder = dir.file(GetParam()) + "/spool";  // made by the spool
  const platform::PcmFormat format = monoFormat();
  std::vector<std::uint8_t> frames(4000);
  for (std::size_t i = 0; i < frames.size(); ++i) frames[i] = static_cast<std::uint8_t>(i * 7);

  std::string taken;
  {
    TakeSpool spool(folder);
    ASSERT_TRUE(spool.begin(format));
    taken = spool.path();
    EXPECT_EQ(taken.rfind(folder + "/take-", 0), 0u) << taken;
    EXPECT_TRUE(exists(taken)) << taken;
    ASSERT_TRUE(spool.append(frames.data(), frames.size()));
    EXPECT_EQ(spool.readAll(), frames);

    const std::string saved = dir.file(std::string(GetParam()) + ".wav");
    ASSERT_TRUE(spool.saveAs(saved));
    EXPECT_EQ(fileBytes(saved), wavBytes(format, frames));
    EXPECT_TRUE(fileExists(saved));
    spool.markSaved();
    EXPECT_EQ(fileBytes(taken), wavBytes(format, frames)) << "the spool file's header carries its lengths";
  }
  EXPECT_FALSE(exists(taken)) << "the file goes with the spool";

  // A take nobody saved, left by a recorder that has ended, and a saved one beside it.
  const std::string left = folder + "/take-2147483000-0.wav";
  const std::string done = folder + "/take-2147483000-1.wav";
  const auto unsaved = wavHeader(format, 0);
  std::string leftBytes(unsaved.begin(), unsaved.end());
  for (std::size_t at : {4, 40}) leftBytes.replace(at, 4, 4, '\0');
  qelvo::testing::writeBytes(left, leftBytes + std::string(frames.begin(), frames.end()));
  qelvo::testing::writeBytes(done, wavBytes(format, frames));

  EXPECT_EQ(TakeSpool::unsavedLeftovers(folder), std::vector<std::string>{left});
  EXPECT_FALSE(exists(done)) << "a saved take of an ended recorder is removed";
  TakeSpool found(folder);
  ASSERT_TRUE(found.adopt(left));
  EXPECT_EQ(found.dataBytes(), frames.size());
  EXPECT_EQ(found.readAll(), frames);
  found.discard();
  EXPECT_FALSE(exists(left));
}

INSTANTIATE_TEST_SUITE_P(Scripts, SpoolFolderNames, ::testing::Values("录音 한국어 ไทย", "Zoë's takes", "Записи"),
                         [](const auto& info) { return std::to_string(info.index); });

}  // namespace
}  // namespace qelvo::recorder
