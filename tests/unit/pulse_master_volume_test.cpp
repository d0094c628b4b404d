/*
 * Checks how 16-bit mixer levels become PulseAudio volumes, and how a volume object behaves with
 * no server, a silent server and a real one. The level tests call the static conversions directly
 * and need no server. The failure tests point PULSE_SERVER at a socket path in a scratch folder,
 * then run open, set and close in that order and expect nothing to be opened. The last test needs
 * QELVO_BOARD_SINK in the environment; it writes levels to the default sink and reads them back
 * through pactl.
 */
#include "platform/pulse/pulse_master_volume.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace qelvo::platform {
namespace {

// The scale is 65536/65535, so that the top level 65535 lands exactly on PA_VOLUME_NORM (65536).
// The rounding first shows halfway: 32767 stays, while 32768 becomes 32769.
TEST(PulseMasterVolumeLevels, RawLevelScalesToTheSinkVolumeRounded) {
  const std::pair<unsigned, pa_volume_t> cases[] = {
      {0, 0},
      {1, 1},
      {15420, 15420},  // 15420.235…
      {32767, 32767},  // 32767.4999…
      {32768, 32769},  // 32768.5000… rounds up
      {64571, 64572},  // 64571.985…
      {65535, PA_VOLUME_NORM},
      {70000, PA_VOLUME_NORM},  // beyond the mixer's range
  };
  for (const auto& [level, volume] : cases) EXPECT_EQ(PulseMasterVolume::toPulse(level), volume) << level;
}

// Only the first v.channels entries are copied, because pa_cvolume holds a fixed-size array and
// the slots past the map's channels mean nothing.
std::vector<pa_volume_t> volumesFor(const char* map, unsigned left, unsigned right) {
  pa_channel_map m;
  EXPECT_NE(pa_channel_map_parse(&m, map), nullptr) << map;
  const pa_cvolume v = PulseMasterVolume::channelVolumes(m, left, right);
  EXPECT_EQ(v.channels, m.channels);
  return {v.values, v.values + v.channels};
}

TEST(PulseMasterVolumeLevels, LeftAndRightLevelsGoToTheSinksLeftAndRightChannels) {
  // The two levels differ so that a swapped side shows. Their mean, 2000, is what channels with no
  // side get when the map has more than one channel: centre, lfe and aux.
  const unsigned L = 1000, R = 3000;
  const pa_volume_t l = PulseMasterVolume::toPulse(L), r = PulseMasterVolume::toPulse(R),
                    mid = PulseMasterVolume::toPulse(2000);
  struct Case {
    const char* map;
    std::vector<pa_volume_t> expected;
  };
  const Case cases[] = {
      {"front-left,front-right", {l, r}},
      {"front-right,front-left", {r, l}},  // by position, not by order
      {"mono", {l}},                       // one channel takes the left level
      {"front-center", {l}},
      {"front-left,front-right,rear-left,rear-right,front-center,lfe", {l, r, l, r, mid, mid}},
      {"side-left,side-right,front-left-of-center,front-right-of-center,top-rear-left,top-front-right",
       {l, r, l, r, l, r}},
      {"aux0,aux1", {mid, mid}},
  };
  for (const auto& c : cases) EXPECT_EQ(volumesFor(c.map, L, R), c.expected) << c.map;
}

// Points the client library at a server address for one test.
class ServerAddress {
 public:
  explicit ServerAddress(const std::string& address) {
    // The old value is copied before setenv replaces it. The flag tells a variable that was set
    // but empty from one that was not set, so the destructor can restore either state.
    if (const char* old = std::getenv("PULSE_SERVER")) saved_ = old, hadOld_ = true;
    setenv("PULSE_SERVER", address.c_str(), 1);
  }
  ~ServerAddress() {
    if (hadOld_)
      setenv("PULSE_SERVER", saved_.c_str(), 1);
    else
      unsetenv("PULSE_SERVER");
  }

 private:
  std::string saved_;
  bool hadOld_ = false;
};

std::filesystem::path scratchFolder() {
  // mkdtemp replaces the X's in place, so the name has to be a writable array and not a string
  // literal.
  char name[] = "/tmp/qelvo-pulse-test.XXXXXX";
  const char* made = mkdtemp(name);
  EXPECT_NE(made, nullptr);
  return made;
}

TEST(PulseMasterVolumeServer, NoServerMeansNothingOpensAndNothingBreaks) {
  const auto folder = scratchFolder();
  ServerAddress server("unix:" + (folder / "nobody-listens").string());
  PulseMasterVolume volume;
  EXPECT_EQ(volume.open(platform::MasterLine::Speakers), platform::MasterOpen::Neither);
  volume.set(1000, 1000);  // nothing open: ignored
  volume.close(platform::MasterControls::VolumeAndMute);
  // A second close in a row must be harmless, and the failed open before it must not stop a later
  // open from being tried.
  volume.close(platform::MasterControls::VolumeAndMute);
  EXPECT_EQ(volume.open(platform::MasterLine::Speakers), platform::MasterOpen::Neither);
  std::filesystem::remove_all(folder);
}

TEST(PulseMasterVolumeServer, AServerThatNeverAnswersGivesUpAtTheDeadline) {
  // A socket that accepts connections (through the backlog) but never speaks.
  const auto folder = scratchFolder();
  const auto path = (folder / "silent").string();
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // Copying at most one byte less than the field leaves the last byte of the zeroed struct as the
  // terminator.
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(listen(fd, 4), 0);

  ServerAddress server("unix:" + path);
  // The short limit keeps the test quick. Elapsed time is not measured, so an open that never gave
  // up would show as a hang.
  PulseMasterVolume volume(std::chrono::milliseconds(100));
  EXPECT_EQ(volume.open(platform::MasterLine::Speakers), platform::MasterOpen::Neither);
  volume.set(1000, 1000);
  volume.close(platform::MasterControls::VolumeAndMute);
  ::close(fd);
  std::filesystem::remove_all(folder);
}

TEST(PulseMasterVolumeServer, OnlyTheSpeakersLineExists) {
  PulseMasterVolume volume;
  for (int kind : {0, 1, 3, 5})
    EXPECT_EQ(volume.open(static_cast<platform::MasterLine>(kind)), platform::MasterOpen::Neither) << kind;
}

}  // namespace
}  // namespace qelvo::platform

namespace qelvo::platform {
namespace {

// Raw channel volumes of the default sink, as the server reports them.
std::vector<long> defaultSinkVolumes() {
  std::vector<long> values;
  // If pactl cannot run, the shell still starts and prints nothing to the pipe, so the result is
  // an empty list and the caller's comparison fails.
  FILE* out = popen("pactl get-sink-volume @DEFAULT_SINK@ 2>/dev/null", "r");
  if (out == nullptr) return values;
  std::string text;
  char buf[512];
  while (fgets(buf, sizeof buf, out) != nullptr) text += buf;
  pclose(out);
  // "Volume: front-left: 15420 /  24% / -37.31 dB,   front-right: …"
  const auto end = text.find('\n');
  text = text.substr(0, end);
  // A ": " comes before channel names as well as numbers. In "Volume: front-left: 15420" the first
  // match leads to "front-left", where strtol consumes nothing and the entry is skipped; the
  // second yields 15420.
  for (std::size_t at = text.find(": "); at != std::string::npos; at = text.find(": ", at + 2)) {
    char* stop = nullptr;
    const long v = std::strtol(text.c_str() + at + 2, &stop, 10);
    if (stop != text.c_str() + at + 2) values.push_back(v);
  }
  return values;
}

TEST(PulseMasterVolumeServer, WritesTheDefaultSinksChannelsInTheTestDesktop) {
  if (std::getenv("QELVO_BOARD_SINK") == nullptr) GTEST_SKIP() << "needs the test desktop's sound server";
  PulseMasterVolume volume;
  ASSERT_EQ(volume.open(platform::MasterLine::Speakers), platform::MasterOpen::VolumeAndMute);
  volume.set(15420, 64571);
  volume.close(platform::MasterControls::VolumeAndMute);
  // Read after close and through a separate program, so the values come from the server and not
  // from the object's own state.
  EXPECT_EQ(defaultSinkVolumes(), (std::vector<long>{15420, 64572}));

  // Nothing stays open: another round trip works the same way, and leaves the sink at full.
  ASSERT_EQ(volume.open(platform::MasterLine::Speakers), platform::MasterOpen::VolumeAndMute);
  volume.set(65535, 65535);
  volume.close(platform::MasterControls::VolumeAndMute);
  EXPECT_EQ(defaultSinkVolumes(), (std::vector<long>{65536, 65536}));
}

}  // namespace
}  // namespace qelvo::platform
