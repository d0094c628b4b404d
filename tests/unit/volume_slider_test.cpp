#include "devices/volume_slider.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/fakes/fake_master_volume.h"
#include "tests/fakes/recording_message_box.h"

namespace qelvo::devices {
namespace {

using Levels = std::vector<std::pair<unsigned, unsigned>>;

// The knob as the window would carry it, with a log of grabs and event processing.
class FakeKnob : public SliderKnob {
 public:
  int left() const override { return place; }
  void setLeft(int l) override { place = l; }
  void grabMouse() override {
    grabbed = true;
    ++grabs;
  }
  void releaseMouse() override {
    grabbed = false;
    ++releases;
  }
  void processPendingEvents() override {
    ++processed;
    if (onProcess) {
      auto run = std::move(onProcess);  // pending events are handled once
      run();
    }
  }
  int place = VolumeSlider::kStartLeft;
  bool grabbed = false;
  int grabs = 0, releases = 0, processed = 0;
  std::function<void()> onProcess;
};

struct SliderFixture : ::testing::Test {
  FakeKnob knob;
  fakes::FakeMasterVolume mixer;
  fakes::RecordingMessageBox messages;
  VolumeSlider slider{knob, mixer, messages};
};

TEST(VolumeSliderLevel, KnobPlaceMapsToMixerLevelRoundingHalvesUp) {
  const std::pair<int, unsigned> cases[] = {
      {40, 0},      {41, 964},    {42, 1928},  // 1927.5 rounds up
      {43, 2891},                              // 2891.25 rounds down
      {44, 3855},   {56, 15420},  {74, 32768},
      {107, 64571}, {108, 65535},  // the level a knob one pixel beyond the track would give
      {39, 0},                     // outside the track: kept within the mixer's range
      {200, 65535},
  };
  for (const auto& [left, level] : cases) EXPECT_EQ(VolumeSlider::levelFor(left), level) << "left " << left;
}

TEST(VolumeSliderLevel, PointerPositionsAreTheLow16BitsUnsigned) {
  EXPECT_EQ(VolumeSlider::pointerX(0), 0u);
  EXPECT_EQ(VolumeSlider::pointerX(29), 29u);
  EXPECT_EQ(VolumeSlider::pointerX(-1), 65535u);
  EXPECT_EQ(VolumeSlider::pointerX(-30), 65506u);
  EXPECT_EQ(VolumeSlider::pointerX(65536 + 5), 5u);
}

struct DragCase {
  const char* what;
  int left, grabOffset, x;
  int newLeft;
  bool written;
};

TEST_F(SliderFixture, OneDragStepMovesAtMostOnePixelAndWritesTheLevel) {
  const DragCase cases[] = {
      {"right of the grab offset moves right", 56, 5, 12, 57, true},
      {"left of the grab offset moves left", 56, 15, 3, 55, true},
      {"far right within range still one pixel", 56, 5, 107, 57, true},
      {"equal to the grab offset rewrites in place", 56, 5, 5, 56, true},
      {"right of the offset but x <= 10 stays", 56, 2, 10, 56, true},
      {"x = 11 is far enough to move right", 56, 2, 11, 57, true},
      {"left end holds at 40", 40, 15, 3, 40, true},
      {"right end holds at 107", 107, 5, 30, 107, true},
      {"left of the offset at 40 does not try the right test", 40, 25, 15, 40, true},
      {"leaving 107 to the left", 107, 20, 19, 106, true},
      {"just left of the knob (65535) is ignored", 56, 5, -1, 56, false},
      {"far left of the knob is ignored", 56, 5, -300, 56, false},
      {"x = 65535 as delivered", 56, 5, 65535, 56, false},
      {"x = 108 is ignored", 56, 5, 108, 56, false},
      {"x = 107 is accepted", 56, 5, 107, 57, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    knob.place = c.left;
    mixer.levels.clear();
    mixer.opened.clear();
    mixer.closed.clear();
    slider.press(c.grabOffset);
    slider.move(c.x);
    EXPECT_EQ(knob.place, c.newLeft);
    if (c.written) {
      const unsigned level = VolumeSlider::levelFor(c.newLeft);
      EXPECT_EQ(mixer.levels, (Levels{{level, level}}));
      EXPECT_EQ(mixer.opened, std::vector<platform::MasterLine>{platform::MasterLine::Speakers});
      EXPECT_EQ(mixer.closed, std::vector<platform::MasterControls>{platform::MasterControls::VolumeAndMute});
    } else {
      EXPECT_TRUE(mixer.levels.empty());
      EXPECT_TRUE(mixer.opened.empty());
    }
    slider.release();
  }
  EXPECT_TRUE(messages.messages.empty());
}

TEST_F(SliderFixture, PressGrabsReleaseLetsGoAndNeitherTouchesTheVolume) {
  slider.press(7);
  EXPECT_TRUE(slider.dragging());
  EXPECT_EQ(slider.grabOffset(), 7);
  EXPECT_TRUE(knob.grabbed);
  slider.release();
  EXPECT_FALSE(slider.dragging());
  EXPECT_FALSE(knob.grabbed);
  EXPECT_TRUE(mixer.opened.empty());
  EXPECT_EQ(knob.place, 56);
}

TEST_F(SliderFixture, MovesWithoutAPressDoNothing) {
  for (int x : {5, 20, 50, -1}) slider.move(x);
  slider.press(5);
  slider.release();
  for (int x : {5, 20, 50}) slider.move(x);
  EXPECT_EQ(knob.place, 56);
  EXPECT_EQ(knob.processed, 0);
  EXPECT_TRUE(mixer.opened.empty());
}

TEST_F(SliderFixture, KnobFollowsThePointerOnePixelPerEventAndEveryEventWrites) {
  // Straight up or down right after start: the knob stays at 56 and the volume is set.
  slider.press(5);
  slider.move(5);
  EXPECT_EQ(mixer.levels, (Levels{{15420, 15420}}));

  slider.release();

  // The pointer held 20 px right of where it grabbed: since x is relative to the knob, each
  // pixel the knob moves brings the next x one pixel closer, until the knob has caught up.
  // A grab within the first 11 px leaves the knob stopping short, where x reaches 10.
  struct Follow {
    int grabOffset, pointer, restsAt;
  };
  for (const Follow f : {Follow{15, 56 + 35, 76}, Follow{5, 56 + 25, 71}}) {
    knob.place = 56;
    mixer.levels.clear();
    knob.processed = 0;
    slider.press(f.grabOffset);
    for (int i = 0; i < 30; ++i) slider.move(f.pointer - knob.place);  // window x -> knob x
    slider.release();
    EXPECT_EQ(knob.place, f.restsAt) << "grab offset " << f.grabOffset;
    const unsigned rest = VolumeSlider::levelFor(f.restsAt);
    EXPECT_EQ(mixer.levels.size(), 30u);
    EXPECT_EQ(mixer.levels.back(), std::make_pair(rest, rest));  // at rest, still written
    EXPECT_EQ(knob.processed, 30);
  }
}

TEST_F(SliderFixture, MixerWorkUsesTheKnobPlaceAfterPendingEvents) {
  slider.press(5);
  knob.onProcess = [&] {
    EXPECT_EQ(knob.place, 57);  // the outer step moved the knob before processing
    EXPECT_TRUE(mixer.opened.empty());
    slider.move(20);   // a nested move event
    slider.release();  // and the button release
  };
  slider.move(20);
  EXPECT_EQ(knob.place, 58);
  const unsigned l58 = VolumeSlider::levelFor(58);
  // The nested step writes 58, then the outer step's mixer work also sees 58.
  EXPECT_EQ(mixer.levels, (Levels{{l58, l58}, {l58, l58}}));
  EXPECT_FALSE(slider.dragging());
}

TEST_F(SliderFixture, AnyNonZeroOpenResultIsUsable) {
  for (platform::MasterOpen result :
       {platform::MasterOpen::VolumeAndMute, platform::MasterOpen::VolumeOnly, platform::MasterOpen::MuteOnly}) {
    mixer.openResult = result;
    mixer.levels.clear();
    slider.press(5);
    slider.move(5);
    EXPECT_EQ(mixer.levels.size(), 1u) << "open result " << static_cast<int>(result);
    slider.release();
  }
  EXPECT_TRUE(messages.messages.empty());
}

TEST_F(SliderFixture, UnusableMixerWarnsOnceAndEndsTheDrag) {
  mixer.openResult = platform::MasterOpen::Neither;
  bool grabbedWhenShown = true;
  messages.onShow = [&] { grabbedWhenShown = knob.grabbed; };

  slider.press(5);
  for (int x : {20, 20, 20, 5}) slider.move(x);

  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text, "系统音量打开失败!,您可能听不到声音!");
  EXPECT_EQ(messages.messages[0].title, "信息：");
  EXPECT_EQ(messages.messages[0].icon, platform::MessageBox::Icon::Warning);
  EXPECT_FALSE(grabbedWhenShown);  // the box must be able to take the pointer
  EXPECT_FALSE(slider.dragging());
  EXPECT_EQ(knob.place, 57);  // the first step moved the knob; later ones were ignored
  EXPECT_TRUE(mixer.levels.empty());
  EXPECT_TRUE(mixer.closed.empty());  // nothing was opened, nothing is closed

  // The release after the box, and moves over the knob, change nothing more.
  slider.release();
  slider.move(20);
  EXPECT_EQ(messages.messages.size(), 1u);

  // A new press may warn again.
  slider.press(5);
  slider.move(5);
  slider.move(5);
  EXPECT_EQ(messages.messages.size(), 2u);

  // Once the mixer is back, dragging works as before.
  mixer.openResult = platform::MasterOpen::VolumeAndMute;
  slider.press(5);
  slider.move(5);
  EXPECT_EQ(mixer.levels, (Levels{{16384, 16384}}));
}

TEST_F(SliderFixture, UnusableMixerWarnsOnceEvenWithNestedMoves) {
  mixer.openResult = platform::MasterOpen::Neither;
  slider.press(5);
  knob.onProcess = [&] { slider.move(20); };
  slider.move(20);
  EXPECT_EQ(messages.messages.size(), 1u);
  EXPECT_FALSE(slider.dragging());
  EXPECT_FALSE(knob.grabbed);
}

TEST_F(SliderFixture, ReleaseBeforeTheMixerFailsStillWarnsForThatPress) {
  mixer.openResult = platform::MasterOpen::Neither;
  slider.press(5);
  knob.onProcess = [&] { slider.release(); };
  slider.move(20);
  EXPECT_EQ(messages.messages.size(), 1u);
  EXPECT_FALSE(slider.dragging());
}

}  // namespace
}  // namespace qelvo::devices
