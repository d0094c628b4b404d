// The back ends that ask the system about itself: the process snapshot, the run directory
// and user folders, the first output device, the mixer's master line, the hotkey window.
#include <gtest/gtest.h>
#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <iostream>
#include <optional>
#include <vector>
#include <string>

#include "platform/executable_file.h"
#include "platform/user_folders.h"
#include "platform/win32/mixer_master_volume.h"
#include "platform/win32/toolhelp_process_snapshot.h"
#include "platform/win32/wave_output_devices.h"
#include "platform/win32/win32_global_hotkeys.h"
#include "settings/settings_file.h"
#include "tests/unit/file_helpers.h"

namespace qelvo::platform {
namespace {

TEST(ToolhelpProcessSnapshot, ListsThisProgramByItsOwnFileName) {
  ToolhelpProcessSnapshot snapshot;
  EXPECT_EQ(snapshot.ownFileName(), "win32_backend_tests.exe");
  const std::vector<std::string> names = snapshot.executableNames();
  EXPECT_GE(names.size(), 2u);
  EXPECT_NE(std::find(names.begin(), names.end(), "win32_backend_tests.exe"), names.end());
}

TEST(RunDirectory, IsTheExecutablesFolderWithSlashes) {
  const std::string exe = executableFilePath();
  ASSERT_FALSE(exe.empty());
  EXPECT_EQ(exe.find('\\'), std::string::npos);
  EXPECT_TRUE(exe.ends_with("/win32_backend_tests.exe"));
  EXPECT_EQ(settings::runDirectory() + "/win32_backend_tests.exe", exe);
}

TEST(UserFolders, AppDataHoldsTheSettingsWhereTheRunFolderIsNotWritable) {
  const std::string appData = userConfigFolder();
  ASSERT_FALSE(appData.empty());
  EXPECT_TRUE(isWritableFolder(appData));
  EXPECT_EQ(settings::settingsPathFor("Z:/read-only", settings::RunFolder::ReadOnly, appData),
            appData + "/qelvo/配置.ini");
  testing::TempDir dir;
  EXPECT_TRUE(isWritableFolder(dir.path()));
  // A Windows program is never an installed one: a folder it may write to holds its files.
  EXPECT_EQ(settings::runFolder(dir.path()), settings::RunFolder::Portable);
  EXPECT_FALSE(isWritableFolder(dir.file("missing")));
  const std::string nested = dir.file("a/b/c");
  EXPECT_TRUE(makeFolders(nested));
  EXPECT_TRUE(makeFolders(nested));
  EXPECT_TRUE(isWritableFolder(nested));
  EXPECT_FALSE(isExecutableFile(nested));
  EXPECT_TRUE(isExecutableFile(executableFilePath()));
}

TEST(WaveOutputDevices, NamesDeviceZeroInAtMost31Characters) {
  if (::waveOutGetNumDevs() == 0) GTEST_SKIP() << "no wave output (run in the test desktop)";
  WAVEOUTCAPSW caps{};
  ASSERT_EQ(::waveOutGetDevCapsW(0, &caps, sizeof caps), MMSYSERR_NOERROR);
  const std::string name = WaveOutputDevices().firstDeviceName();
  EXPECT_FALSE(name.empty());
  EXPECT_LE(name.size(), 31u * 4);
  std::cout << "device 0: " << name << "\n";
}

// The level of one channel of the speakers' volume control as the mixer reports it; nothing
// when it cannot be read or the mixer leaves it unset (Wine 8's mixer keeps no level).
std::optional<unsigned> readVolume(unsigned channel) {
  constexpr DWORD kUnset = 0xFFFFFFFF;
  HMIXER mixer = nullptr;
  if (::mixerOpen(&mixer, 0, 0, 0, MIXER_OBJECTF_MIXER) != MMSYSERR_NOERROR) return std::nullopt;
  MIXERLINEW line{};
  line.cbStruct = sizeof line;
  line.dwComponentType = MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;
  MIXERCONTROLW control{};
  MIXERLINECONTROLSW controls{};
  controls.cbStruct = sizeof controls;
  controls.dwControlType = MIXERCONTROL_CONTROLTYPE_VOLUME;
  controls.cControls = 1;
  controls.cbmxctrl = sizeof control;
  controls.pamxctrl = &control;
  std::optional<unsigned> value;
  const auto object = reinterpret_cast<HMIXEROBJ>(mixer);
  if (::mixerGetLineInfoW(object, &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE) == 0 &&
      (controls.dwLineID = line.dwLineID,
       ::mixerGetLineControlsW(object, &controls, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ONEBYTYPE) == 0)) {
    std::vector<MIXERCONTROLDETAILS_UNSIGNED> levels(line.cChannels ? line.cChannels : 1, {kUnset});
    MIXERCONTROLDETAILS details{};
    details.cbStruct = sizeof details;
    details.dwControlID = control.dwControlID;
    details.cChannels = static_cast<DWORD>(levels.size());
    details.cbDetails = sizeof(MIXERCONTROLDETAILS_UNSIGNED);
    details.paDetails = levels.data();
    if (::mixerGetControlDetailsW(object, &details, MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_VALUE) == 0 &&
        channel < levels.size() && levels[channel].dwValue != kUnset)
      value = levels[channel].dwValue;
  }
  ::mixerClose(mixer);
  return value;
}

TEST(MixerMasterVolume, OpensTheSpeakersLineAndSetsBothChannels) {
  if (::mixerGetNumDevs() == 0) GTEST_SKIP() << "no mixer (run in the test desktop)";
  MixerMasterVolume volume;
  const MasterOpen opened = volume.open(MasterLine::Speakers);
  std::cout << "mixer open result: " << static_cast<int>(opened) << "\n";
  EXPECT_EQ(opened, MasterOpen::VolumeAndMute);
  volume.set(15420, 15420);
  if (!readVolume(0)) {
    std::cout << "the mixer keeps no level to read back (Wine)\n";
  } else {
    for (const unsigned level : {15420u, 64571u, 0u, 32768u}) {
      volume.set(level, level);
      EXPECT_EQ(readVolume(0), level);
      // Wine's speakers line reports no channel count and keeps one level for both.
      if (const auto right = readVolume(1)) {
        EXPECT_EQ(*right, level);
      }
    }
  }
  volume.close(MasterControls::VolumeAndMute);
  volume.set(1000, 1000);  // closed: nothing is set
  if (readVolume(0)) {
    EXPECT_EQ(readVolume(0), 32768u);
  }
  // Opening again after a close finds the controls again.
  EXPECT_EQ(volume.open(MasterLine::Speakers), opened);
}

TEST(Win32GlobalHotkeys, RegistersOnItsOwnWindowAndRefusesATakenKey) {
  Win32GlobalHotkeys hotkeys;
  ASSERT_NE(hotkeys.window(), nullptr);
  EXPECT_TRUE(hotkeys.registerKey(33001, 114, 0));
  // The same key with no modifiers, taken by another registration of the system.
  Win32GlobalHotkeys other;
  EXPECT_FALSE(other.registerKey(34001, 114, 0));
  EXPECT_TRUE(other.registerKey(34002, 114, 2));  // Shift+F3 is another combination
  EXPECT_EQ(Win32GlobalHotkeys::systemModifiers(1 | 2 | 4), unsigned(MOD_CONTROL | MOD_SHIFT | MOD_ALT));
}

}  // namespace
}  // namespace qelvo::platform
