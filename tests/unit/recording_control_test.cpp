#include "recorder/recording_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "tests/fakes/fake_audio_input.h"

namespace qelvo::recorder {
namespace {

using fakes::FakeAudioInputDevices;

// Runs a script of actions on a recording control over the fake input:
//   record pause resume stop       the control's operations
//   feed:N                         the device captures N bytes (counting up from 0)
//   format:C/R/B                   set format
//   prepare                        open the device for the next take ahead
//   gone back                      the sound server ends, or is back
std::vector<std::uint8_t> pattern(std::size_t from, std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>((from + i) * 7 + 3);
  return bytes;
}

struct Script {
  FakeAudioInputDevices devices;
  RecordingControl control{devices};
  std::vector<std::uint8_t> fed;  // every byte fed since the last record, whether it landed or not
  std::size_t counter = 0;

  void run(const std::string& script) {
    std::istringstream in(script);
    std::string word;
    while (in >> word) {
      if (word == "record") {
        control.start();
        fed.clear();
      } else if (word == "pause") {
        control.pause();
      } else if (word == "resume") {
        control.resume();
      } else if (word == "stop") {
        control.stop();
      } else if (word.rfind("feed:", 0) == 0) {
        const auto bytes = pattern(counter, std::stoul(word.substr(5)));
        counter += bytes.size();
        devices.capture(bytes);
        fed.insert(fed.end(), bytes.begin(), bytes.end());
      } else if (word == "prepare") {
        control.prepare();
      } else if (word == "gone" || word == "back") {
        devices.setServerGone(word == "gone");
      } else if (word.rfind("format:", 0) == 0) {
        int c = 0, r = 0, b = 0;
        std::sscanf(word.c_str(), "format:%d/%d/%d", &c, &r, &b);
        control.setFormat(c, r, b);
      } else {
        FAIL() << "unknown action " << word;
      }
    }
  }
};

TEST(RecordingControl, SequencesOfButtons) {
  struct Case {
    const char* script;
    std::size_t takeBytes;
    std::int64_t position;
    bool recording;
  };
  const Case cases[] = {
      // Nothing before the first take: every button is harmless.
      {"pause resume stop", 0, -1, false},
      // Full buffers join the take; the one being filled does not yet.
      {"record feed:5000", 4096, 5000, true},
      {"record feed:5000 stop", 5000, 0, false},
      // Pause hands the partly filled buffer back; a fresh one waits, so it still counts as
      // queued. Sound while paused is not captured.
      {"record feed:5000 pause", 5000, 5000, true},
      {"record feed:5000 pause feed:1000", 5000, 5000, true},
      {"record feed:5000 pause feed:1000 resume feed:3000 stop", 8000, 0, false},
      {"record feed:100 pause pause resume resume feed:100 stop", 200, 0, false},
      // Record again: a new, empty take.
      {"record feed:3000 record feed:100 stop", 100, 0, false},
      {"record feed:3000 stop record", 0, 0, true},
      // After Stop no buffer is with the device: Resume captures nothing more.
      {"record feed:3000 stop resume feed:1000", 3000, 0, false},
      {"record feed:3000 stop stop pause", 3000, 0, false},
      // Whole frames only: 4095 bytes at 4 bytes a frame are 1023 frames.
      {"format:2/44100/16 record feed:4095 stop", 4092, 0, false},
      {"format:2/44100/16 record feed:10000 pause resume feed:3 stop", 10000, 0, false},
      // 8-bit mono frames are single bytes; odd lengths stay odd.
      {"format:1/8000/8 record feed:4097 stop", 4097, 0, false},
  };
  for (const Case& c : cases) {
    Script s;
    s.run(c.script);
    const auto take = s.control.takeBytes();
    EXPECT_EQ(take.size(), c.takeBytes) << c.script;
    EXPECT_EQ(s.control.position(), c.position) << c.script;
    EXPECT_EQ(s.control.isRecording(), c.recording) << c.script;
    // What the take holds is what was captured, in order (pauses only leave gaps in what was
    // fed, which the cases above do not check byte by byte).
    if (std::string(c.script).find("pause feed") == std::string::npos && take.size() <= s.fed.size()) {
      EXPECT_TRUE(std::equal(take.begin(), take.end(), s.fed.begin())) << c.script;
    }
  }
}

// A take starts on a device opened ahead of it in its format (or on the last take's, still
// open), so the click itself opens nothing; one opened in another format or lost with its
// server is replaced. What the device captured before the click is not in the take.
TEST(RecordingControl, ATakeStartsOnTheDeviceOpenedAheadOfIt) {
  struct Case {
    const char* script;
    std::vector<std::string> opened;  // formats, in the order the device was opened
    std::size_t opensAtRecord;        // of those, by the last record
  };
  const Case cases[] = {
      {"record", {"1/8000/16"}, 1},
      {"prepare feed:300 record", {"1/8000/16"}, 0},
      {"prepare prepare record", {"1/8000/16"}, 0},
      {"prepare format:2/44100/16 prepare record", {"1/8000/16", "2/44100/16"}, 0},
      {"prepare format:2/44100/16 record", {"1/8000/16", "2/44100/16"}, 1},
      {"record feed:100 stop prepare record", {"1/8000/16"}, 0},
      {"record feed:100 stop format:1/8000/8 prepare record", {"1/8000/16", "1/8000/8"}, 0},
      {"prepare gone back record", {"1/8000/16", "1/8000/16"}, 1},
      {"record stop gone back prepare record", {"1/8000/16", "1/8000/16"}, 0},
  };
  auto text = [](const platform::PcmFormat& f) {
    return std::to_string(f.channels) + "/" + std::to_string(f.samplesPerSecond) + "/" +
           std::to_string(f.bitsPerSample);
  };
  for (const Case& c : cases) {
    Script s;
    const std::string script = c.script;
    const std::size_t last = script.rfind("record");
    s.run(script.substr(0, last));
    const std::size_t before = s.devices.openedFormats().size();
    s.run("record");
    std::vector<std::string> opened;
    for (const auto& f : s.devices.openedFormats()) opened.push_back(text(f));
    EXPECT_EQ(opened, c.opened) << c.script;
    EXPECT_EQ(opened.size() - before, c.opensAtRecord) << c.script;
    s.run("feed:5000 stop");
    EXPECT_EQ(s.control.takeBytes(), s.fed) << c.script;
  }
}

TEST(RecordingControl, PauseLeavesOutWhatPlayedMeanwhile) {
  Script s;
  s.run("record feed:1000 pause");
  const auto before = pattern(0, 1000);
  s.devices.capture(std::vector<std::uint8_t>(500, 0xEE));  // while paused
  s.run("resume");
  const auto after = pattern(5000, 6000);
  s.devices.capture(after);
  s.run("stop");
  std::vector<std::uint8_t> expected(before.size() + after.size());
  std::copy(after.begin(), after.end(), std::copy(before.begin(), before.end(), expected.begin()));
  EXPECT_EQ(s.control.takeBytes(), expected);
}

TEST(RecordingControl, TwoBuffersOfFourKilobytesTakeTurns) {
  Script s;
  s.run("record");
  EXPECT_EQ(s.devices.queuedBuffers(), 2u);
  const auto calls = s.devices.calls();
  // Query, open, reset, two buffers, start, in this order.
  const std::vector<std::string> expected = {"query", "open 1/8000/16", "reset", "add", "add", "start"};
  EXPECT_EQ(calls, expected);
  for (int i = 0; i < 10; ++i) {
    s.run("feed:4096");
    EXPECT_EQ(s.devices.queuedBuffers(), 2u) << i;
  }
  EXPECT_EQ(s.control.takeBytes().size(), 10u * 4096);
}

TEST(RecordingControl, BuffersHandedBackDuringStopAreNotReplaced) {
  for (bool otherThread : {false, true}) {
    Script s;
    s.devices.setReturnOnOtherThread(otherThread);
    s.run("record feed:6000 stop");
    EXPECT_EQ(s.devices.queuedBuffers(), 0u) << otherThread;
    EXPECT_FALSE(s.control.isRecording()) << otherThread;
    EXPECT_EQ(s.control.takeBytes().size(), 6000u) << otherThread;
    // Record again closes the old device from another thread's callbacks too.
    s.run("record feed:10");
    EXPECT_EQ(s.devices.queuedBuffers(), 2u) << otherThread;
    s.run("stop");
    EXPECT_EQ(s.control.takeBytes().size(), 10u) << otherThread;
  }
}

TEST(RecordingControl, RefusesFormatsOutsideTheirSets) {
  struct Case {
    int channels, rate, bits;
    bool accepted;
  };
  const Case cases[] = {
      {1, 8000, 16, true},   {2, 44100, 16, true}, {2, 11025, 8, true},   {1, 22050, 8, true},
      {3, 8000, 16, false},  {0, 8000, 16, false}, {1, 16000, 16, false}, {1, 8000, 24, false},
      {-1, 8000, 16, false}, {1, -1, 16, false},   {1, 8000, -1, false},  {2, 48000, 16, false},
  };
  for (const Case& c : cases) {
    FakeAudioInputDevices devices;
    RecordingControl control(devices);
    ASSERT_TRUE(control.setFormat(2, 22050, 8));
    EXPECT_EQ(control.setFormat(c.channels, c.rate, c.bits), c.accepted);
    const RecordingFormat expected =
        c.accepted ? RecordingFormat{c.channels, c.rate, c.bits} : RecordingFormat{2, 22050, 8};
    EXPECT_EQ(control.format(), expected) << c.channels << "/" << c.rate << "/" << c.bits;
  }
}

TEST(RecordingControl, DefaultsAndTheTakeFormatFixedAtRecord) {
  Script s;
  EXPECT_EQ(s.control.format(), (RecordingFormat{1, 8000, 16}));
  EXPECT_FALSE(s.control.hasTake());
  EXPECT_EQ(s.control.takeFormat().formatTag, 1);
  EXPECT_EQ(s.control.takeFormat().channels, 0);
  EXPECT_EQ(s.control.takeFormat().averageBytesPerSecond, 0u);

  s.run("format:2/44100/16 record feed:100 format:1/8000/8");
  const auto f = s.control.takeFormat();
  EXPECT_EQ(f.channels, 2);
  EXPECT_EQ(f.samplesPerSecond, 44100u);
  EXPECT_EQ(f.averageBytesPerSecond, 4u * 44100);
  EXPECT_EQ(f.blockAlign, 4);
  EXPECT_EQ(f.bitsPerSample, 16);
  s.run("record");
  EXPECT_EQ(s.devices.openedFormats().back().bitsPerSample, 8);
  EXPECT_EQ(s.control.takeFormat().channels, 1);
}

TEST(RecordingControl, AFailedStartKeepsWhatItMust) {
  // Refused at the format query: the running take goes on.
  {
    Script s;
    s.run("record feed:5000");
    s.devices.setSupported(false);
    EXPECT_FALSE(s.control.start());
    s.run("feed:4000 stop");
    EXPECT_EQ(s.control.takeBytes().size(), 9000u);
  }
  // Refused at opening: capture has ended, the previous take and its format stay.
  {
    Script s;
    s.run("format:2/22050/16 record feed:5000 format:1/8000/8");
    s.devices.setFailOpen(true);
    EXPECT_FALSE(s.control.start());
    EXPECT_EQ(s.control.position(), -1);
    EXPECT_FALSE(s.control.isRecording());
    EXPECT_EQ(s.control.takeBytes().size(), 5000u);
    EXPECT_EQ(s.control.takeFormat().channels, 2);
    EXPECT_EQ(s.control.takeFormat().samplesPerSecond, 22050u);
    EXPECT_TRUE(s.control.pause());
    EXPECT_TRUE(s.control.resume());
    EXPECT_TRUE(s.control.stop());
  }
  // No input device at all.
  {
    Script s;
    s.devices.setCount(0);
    EXPECT_FALSE(s.control.start());
    EXPECT_FALSE(s.control.hasTake());
  }
}

TEST(RecordingControl, UnsavedFramesAreTracked) {
  Script s;
  EXPECT_FALSE(s.control.hasUnsavedFrames());
  s.run("record");
  EXPECT_FALSE(s.control.hasUnsavedFrames());  // a take without frames loses nothing
  s.run("feed:10 pause");
  EXPECT_TRUE(s.control.hasUnsavedFrames());
  s.run("record");
  EXPECT_FALSE(s.control.hasUnsavedFrames());
}

}  // namespace
}  // namespace qelvo::recorder
