// The virtual microphone's modules and the tray switch that makes and removes them, against
// a sound server kept in memory.
#include "devices/virtual_microphone.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "devices/microphone_mix_switch.h"
#include "tests/fakes/fake_sound_server_modules.h"
#include "tests/fakes/memory_settings.h"

namespace qelvo::devices {
namespace {

using fakes::FakeSoundServerModules;
using Module = platform::SoundServerModules::Module;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(VirtualMicrophone, BuildsMixSinkLoopbackAndSourceAllTagged) {
  FakeSoundServerModules server;
  VirtualMicrophone mic(server);
  ASSERT_TRUE(mic.build());
  const auto loaded = server.loaded();
  ASSERT_EQ(loaded.size(), 3u);
  EXPECT_EQ(loaded[0].name, "module-null-sink");
  EXPECT_EQ(loaded[1].name, "module-loopback");
  EXPECT_EQ(loaded[2].name, "module-remap-source");
  for (const Module& m : loaded) EXPECT_TRUE(contains(m.argument, kOwnerTag)) << m.argument;
  EXPECT_TRUE(contains(loaded[0].argument, "sink_name=qelvo_effects_mix"));
  EXPECT_TRUE(contains(loaded[1].argument, "source='alsa_input.usb-mic' sink=qelvo_effects_mix"));
  EXPECT_TRUE(contains(loaded[1].argument, "source_dont_move=true"));
  EXPECT_TRUE(contains(loaded[2].argument, "master=qelvo_effects_mix.monitor"));
  EXPECT_TRUE(contains(loaded[2].argument, "device.description=\"Qelvo 麦克风（含音效）\""));
  EXPECT_TRUE(mic.stillBuilt());

  mic.tearDown();
  EXPECT_TRUE(server.loaded().empty());
  EXPECT_FALSE(mic.built());
}

TEST(VirtualMicrophone, RefusedModuleLeavesNothingLoaded) {
  for (int refused = 1; refused <= 3; ++refused) {
    FakeSoundServerModules server;
    server.refuseLoadNumber = refused;
    VirtualMicrophone mic(server);
    EXPECT_FALSE(mic.build()) << refused;
    EXPECT_TRUE(server.loaded().empty()) << refused;
    EXPECT_FALSE(mic.built());
  }
  FakeSoundServerModules gone;
  gone.gone = true;
  VirtualMicrophone mic(gone);
  EXPECT_FALSE(mic.build());
}

TEST(VirtualMicrophone, LeftoversAreOursOnlyAndGoFirst) {
  FakeSoundServerModules server;
  server.modules = {
      {3, "module-null-sink", std::string("sink_name=old sink_properties='") + kOwnerTag + "'"},
      {4, "module-loopback", "source=x sink=y"},  // another program's
      {5, "module-remap-source", std::string("source_properties='") + kOwnerTag + "'"},
  };
  VirtualMicrophone mic(server);
  ASSERT_TRUE(mic.build());
  ASSERT_GE(server.unloaded.size(), 2u);
  EXPECT_EQ(server.unloaded[0], 5u);  // the source before the sink it listens to
  EXPECT_EQ(server.unloaded[1], 3u);
  const auto loaded = server.loaded();
  ASSERT_EQ(loaded.size(), 4u);
  EXPECT_EQ(loaded[0].index, 4u);  // the other program's module is untouched
}

TEST(VirtualMicrophone, SourceNamesThatWouldChangeTheArgumentAreRefused) {
  const std::string bad[] = {"", "a b", "a'b", "a\"b", "a\\b", "mic sink=evil", "a\nb"};
  for (const std::string& name : bad) {
    EXPECT_TRUE(VirtualMicrophone::moduleArguments(name).empty()) << name;
    FakeSoundServerModules server;
    server.source = name;
    VirtualMicrophone mic(server);
    EXPECT_FALSE(mic.build()) << name;
    EXPECT_EQ(server.loadCalls, 0) << name;
  }
  EXPECT_EQ(VirtualMicrophone::moduleArguments("alsa_input.pci-0000_00_1f.3.analog-stereo").size(), 3u);
}

TEST(VirtualMicrophone, RestartedServerIsNoticed) {
  FakeSoundServerModules server;
  VirtualMicrophone mic(server);
  ASSERT_TRUE(mic.build());
  server.modules.clear();  // the server restarted
  EXPECT_FALSE(mic.stillBuilt());
}

// Waits for the switch's worker to report.
template <typename Pred>
bool eventually(Pred pred) {
  for (int i = 0; i < 500; ++i) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return pred();
}

struct SwitchFixture {
  FakeSoundServerModules server;
  fakes::MemorySettings settings;
  VirtualMicrophone mic{server};
  std::atomic<int> state{-1};
  std::mutex sinkMutex;
  std::string sink;
  MicrophoneMixSwitch toggle{mic,
                             settings,
                             {[this](bool on) { state = on ? 1 : 0; },
                              [this](const std::string& s) {
                                std::lock_guard lock(sinkMutex);
                                sink = s;
                              },
                              {}}};
  std::string mixSink() {
    std::lock_guard lock(sinkMutex);
    return sink;
  }
};

// Where the default source is the monitor of an output (a system without a microphone),
// a loopback from it would feed everything played back into the chat client's microphone.
TEST(VirtualMicrophone, AMonitorOfAnOutputIsNoMicrophone) {
  FakeSoundServerModules server;
  server.source = "alsa_output.pci-0000_00_1f.3.analog-stereo.monitor";
  server.monitors = {server.source};
  VirtualMicrophone mic(server);
  EXPECT_FALSE(mic.build());
  EXPECT_TRUE(server.loaded().empty());
  EXPECT_FALSE(mic.built());
  EXPECT_TRUE(contains(mic.problem(), "monitor")) << mic.problem();
  EXPECT_TRUE(contains(mic.problem(), server.source)) << mic.problem();

  // The same name is a microphone when the server says it is one; a server that cannot say
  // what the source is gets no loopback either.
  server.monitors.clear();
  EXPECT_TRUE(mic.build());
  EXPECT_EQ(mic.problem(), "");
  mic.tearDown();
  server.source.clear();
  EXPECT_FALSE(mic.build());
  EXPECT_FALSE(mic.problem().empty());
}

TEST(MicrophoneMixSwitch, StoredChoiceAppliedAtStartAndClicksStored) {
  SwitchFixture f;
  f.settings.values[{"混音", "开启"}] = "1";
  f.server.modules = {{2, "module-null-sink", std::string("x='") + kOwnerTag + "'"}};  // a killed board's
  f.toggle.start();
  ASSERT_TRUE(eventually([&] { return f.state == 1; }));
  EXPECT_EQ(f.server.unloaded.front(), 2u);
  EXPECT_EQ(f.server.loaded().size(), 3u);
  EXPECT_EQ(f.mixSink(), "qelvo_effects_mix");

  f.toggle.set(false);
  ASSERT_TRUE(eventually([&] { return f.state == 0; }));
  EXPECT_EQ(f.settings.read("混音", "开启"), "0");
  EXPECT_TRUE(f.server.loaded().empty());
  EXPECT_EQ(f.mixSink(), "");

  f.toggle.set(true);
  ASSERT_TRUE(eventually([&] { return f.state == 1; }));
  EXPECT_EQ(f.settings.read("混音", "开启"), "1");
  f.toggle.stop();  // the board ends
  EXPECT_TRUE(f.server.loaded().empty());
  EXPECT_EQ(f.mixSink(), "");
}

TEST(MicrophoneMixSwitch, AMonitorSourceShowsOffAndSaysWhy) {
  FakeSoundServerModules server;
  server.source = "speakers.monitor";
  server.monitors = {"speakers.monitor"};
  fakes::MemorySettings settings;
  VirtualMicrophone mic{server};
  std::atomic<int> state{-1};
  std::mutex mutex;
  std::vector<std::string> problems;
  MixSwitchEvents events;
  events.stateChanged = [&](bool on) { state = on ? 1 : 0; };
  events.problem = [&](const std::string& why) {
    std::lock_guard lock(mutex);
    problems.push_back(why);
  };
  MicrophoneMixSwitch toggle(mic, settings, std::move(events));
  toggle.set(true);
  ASSERT_TRUE(eventually([&] { return state == 0; }));
  toggle.stop();
  EXPECT_TRUE(server.loaded().empty());
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_TRUE(contains(problems[0], "speakers.monitor")) << problems[0];
}

TEST(MicrophoneMixSwitch, OffByDefaultAndFailuresShowOff) {
  SwitchFixture f;
  f.toggle.start();  // nothing stored: off, but leftovers are still removed
  f.server.with([](FakeSoundServerModules& s) { s.gone = true; });
  f.toggle.set(true);
  ASSERT_TRUE(eventually([&] { return f.state == 0; }));
  EXPECT_EQ(f.settings.read("混音", "开启"), "1");  // the host's choice is kept for the next start

  f.server.with([](FakeSoundServerModules& s) { s.gone = false; });
  f.toggle.set(true);
  ASSERT_TRUE(eventually([&] { return f.state == 1; }));
  f.server.with([](FakeSoundServerModules& s) { s.modules.clear(); });  // the server restarted
  f.toggle.verify();
  ASSERT_TRUE(eventually([&] { return f.state == 0; }));
  EXPECT_EQ(f.mixSink(), "");
}

TEST(MicrophoneMixSwitch, ServerBackAfterARestartMakesTheMicrophoneAgainWhereTheChoiceIsOn) {
  SwitchFixture f;
  f.server.setConnectedHandler([&f] { f.toggle.serverConnected(); });
  f.server.connect();  // before start(): nothing is touched (a refused second copy never starts)
  f.settings.values[{"混音", "开启"}] = "1";
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(f.state, -1);
  EXPECT_EQ(f.server.loadCalls, 0);
  f.toggle.start();
  ASSERT_TRUE(eventually([&] { return f.state == 1 && f.server.loaded().size() == 3; }));
  f.server.connect();  // connected again, nothing lost: left as it is
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(f.server.loadCalls, 3);

  // Restarted: its modules are gone and their numbers are given to another program's.
  f.server.with([](FakeSoundServerModules& s) {
    s.modules = {{20, "module-null-sink", "sink_name=someone_elses"}};
    s.unloaded.clear();
  });
  f.state = -1;
  f.server.connect();
  ASSERT_TRUE(eventually([&] { return f.state == 1 && f.server.loaded().size() == 4; }));
  EXPECT_EQ(f.mixSink(), "qelvo_effects_mix");
  EXPECT_TRUE(f.server.unloaded.empty()) << "another program's module was unloaded";

  // With the choice off, a restart leaves the switch off.
  f.toggle.set(false);
  ASSERT_TRUE(eventually([&] { return f.state == 0; }));
  f.server.connect();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(f.state, 0);
  EXPECT_EQ(f.server.loaded().size(), 1u);
}

}  // namespace
}  // namespace qelvo::devices
