/*
 * Checks how HotkeySlots claims six consecutive function keys, stores an id per slot and turns a
 * pressed key's id into playback. Most tests call registerAll, then pass ids to dispatch and
 * compare the calls the player recorded. Refusals come from ScriptedHotkeys, which is told
 * beforehand which key codes are taken, or from DeferredHotkeys, which keeps the callback so that
 * a test can answer late, again or with a short list. The ids are fixed by position, so a refused
 * key shifts none of the others.
 */
#include "effects/hotkey_slots.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <ostream>
#include <string>
#include <vector>

#include "tests/fakes/recording_player.h"
#include "tests/fakes/scripted_hotkeys.h"

namespace {

using qelvo::effects::HotkeySlots;
using qelvo::fakes::RecordingPlayer;
using qelvo::fakes::ScriptedHotkeys;
using Calls = std::vector<std::string>;

// Each clip's first byte is its asset number, so the recorded calls name the clip played.
struct Clips {
  std::array<std::array<std::uint8_t, 4>, 27> bytes{};
  Clips() {
    for (std::size_t n = 0; n < bytes.size(); ++n) bytes[n] = {static_cast<std::uint8_t>(n), 0, 0, 0};
  }
  // The lookup captures this and its spans point into bytes, so the Clips object must outlive
  // both. A number outside 0 to 26 makes at() throw instead of yielding a wrong clip.
  qelvo::effects::AssetLookup lookup() {
    return [this](int n) { return std::span<const std::uint8_t>(bytes.at(static_cast<std::size_t>(n))); };
  }
};

struct RegistrationCase {
  const char* what;
  std::set<int> taken;  // key codes another program holds
  // Expected id per slot, with index 0 standing for slot 1; a refused key leaves 0.
  std::array<int, 6> slots;
};

// Shown in test names and failures by what the case is about.
void PrintTo(const RegistrationCase& c, std::ostream* os) { *os << c.what; }

class HotkeyRegistration : public ::testing::TestWithParam<RegistrationCase> {};

TEST_P(HotkeyRegistration, IdsCountFrom33001AndRefusedKeysKeepZero) {
  const RegistrationCase& c = GetParam();
  ScriptedHotkeys hotkeys;
  hotkeys.taken = c.taken;
  HotkeySlots slots;
  slots.registerAll(hotkeys);

  // Refused keys are recorded as attempts too, so the count is six even when all are taken. The
  // loop below indexes six entries, hence the assertion that stops the test.
  ASSERT_EQ(hotkeys.registrations.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    const auto& r = hotkeys.registrations[static_cast<std::size_t>(i)];
    EXPECT_EQ(r.id, 33001 + i) << c.what;
    EXPECT_EQ(r.keyCode, 112 + i) << c.what;
    EXPECT_EQ(r.modifiers, 0) << c.what;
    EXPECT_EQ(slots.slot(i + 1), c.slots[static_cast<std::size_t>(i)]) << c.what << ", slot " << i + 1;
  }
  // The counter moves past all six numbers whatever was refused: 33001 + 6 = 33007. Slots are
  // numbered 1 to 6, and a number on either side reads as 0.
  EXPECT_EQ(slots.nextId(), 33007) << c.what;
  EXPECT_EQ(slots.slot(0), 0);
  EXPECT_EQ(slots.slot(7), 0);
}

// Key codes run from 112 for F1, so 115 is F4 and empties the fourth slot only. The tests are
// named by index because the descriptions contain spaces, which test names may not.
INSTANTIATE_TEST_SUITE_P(
    Keys, HotkeyRegistration,
    ::testing::Values(RegistrationCase{"all free", {}, {33001, 33002, 33003, 33004, 33005, 33006}},
                      RegistrationCase{"F4 taken", {115}, {33001, 33002, 33003, 0, 33005, 33006}},
                      RegistrationCase{"F1 and F6 taken", {112, 117}, {0, 33002, 33003, 33004, 33005, 0}},
                      RegistrationCase{"all taken", {112, 113, 114, 115, 116, 117}, {0, 0, 0, 0, 0, 0}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(HotkeyDispatch, EachKeyStopsAllAndPlaysItsClipOnceF6OnlyStops) {
  ScriptedHotkeys hotkeys;
  HotkeySlots slots;
  slots.registerAll(hotkeys);
  Clips clips;
  // The clip number is the id minus 32999, so 33003 plays clip 4. The sixth id stops without
  // playing, and 112 shows that a key code is not accepted as an id.
  const struct {
    int id;
    Calls calls;
  } cases[] = {
      {33001, {"stop", "play:2"}},
      {33002, {"stop", "play:3"}},
      {33003, {"stop", "play:4"}},
      {33004, {"stop", "play:5"}},
      {33005, {"stop", "play:6"}},
      {33006, {"stop"}},
      {33007, {}},  // the next number, not handed out yet
      {33000, {}},
      {0, {}},
      {-1, {}},
      {112, {}},
  };
  for (const auto& c : cases) {
    // A new player for each case keeps earlier calls out of the comparison.
    RecordingPlayer player;
    slots.dispatch(c.id, player, clips.lookup());
    EXPECT_EQ(player.calls, c.calls) << "id " << c.id;
  }
}

TEST(HotkeyDispatch, RefusedKeyInTheMiddleLeavesTheOthersWorking) {
  ScriptedHotkeys hotkeys;
  hotkeys.taken = {115};  // F4
  HotkeySlots slots;
  slots.registerAll(hotkeys);
  Clips clips;
  RecordingPlayer player;
  hotkeys.setHandler([&](int id) { slots.dispatch(id, player, clips.lookup()); });

  hotkeys.press(115);
  EXPECT_TRUE(player.calls.empty());
  // F4's number stays used up: 33004 belongs to no slot, and 0 (its slot) is no id.
  slots.dispatch(33004, player, clips.lookup());
  slots.dispatch(0, player, clips.lookup());
  EXPECT_TRUE(player.calls.empty());

  hotkeys.press(116);
  hotkeys.press(112);
  hotkeys.press(117);
  // The presses arrive as ids 33005, 33001 and 33006, giving clip 6, clip 2 and a bare stop.
  EXPECT_EQ(player.calls, (Calls{"stop", "play:6", "stop", "play:2", "stop"}));
}

TEST(HotkeyDispatch, RepeatedPressRestartsTheClip) {
  ScriptedHotkeys hotkeys;
  HotkeySlots slots;
  slots.registerAll(hotkeys);
  Clips clips;
  RecordingPlayer player;
  for (int i = 0; i < 3; ++i) slots.dispatch(33002, player, clips.lookup());
  EXPECT_EQ(player.calls, (Calls{"stop", "play:3", "stop", "play:3", "stop", "play:3"}));
}

TEST(HotkeyDispatch, NothingRegisteredNothingDispatched) {
  HotkeySlots slots;
  Clips clips;
  RecordingPlayer player;
  // Unregistered slots hold 0, so id 0 must not be matched against them.
  for (int id : {0, 33001, 33006}) slots.dispatch(id, player, clips.lookup());
  EXPECT_TRUE(player.calls.empty());
}

// Hotkeys whose outcome the desktop gives later: the answer is held until the test gives it.
struct DeferredHotkeys : qelvo::platform::GlobalHotkeys {
  // Refusing single keys means that a slot can be filled only through the answer to the whole set.
  bool registerKey(int, int, int) override { return false; }
  void registerKeys(const std::vector<qelvo::platform::HotkeyRequest>& k, Registered r) override {
    keys = k;
    answer = std::move(r);
  }
  void setHandler(Handler) override {}
  std::vector<qelvo::platform::HotkeyRequest> keys;
  Registered answer;
};

TEST(HotkeyRegistration, AskedAsOneSetWithNamesAndDescriptions) {
  DeferredHotkeys hotkeys;
  HotkeySlots slots;
  slots.registerAll(hotkeys);
  const char* names[] = {"personal-effect-1", "personal-effect-2", "personal-effect-3",
                         "personal-effect-4", "personal-effect-5", "stop-playback"};
  const char* texts[] = {"个人音效1", "个人音效2", "个人音效3", "个人音效4", "个人音效5", "停止播放"};
  ASSERT_EQ(hotkeys.keys.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    const auto& k = hotkeys.keys[i];
    EXPECT_EQ(k.id, 33001 + static_cast<int>(i));
    EXPECT_EQ(k.keyCode, 112 + static_cast<int>(i));
    EXPECT_EQ(k.modifiers, 0);
    EXPECT_EQ(k.name, names[i]);
    EXPECT_EQ(k.description, texts[i]);
  }
  // The numbers are used up when the keys are requested, before any answer arrives.
  EXPECT_EQ(slots.nextId(), 33007);
}

TEST(HotkeyRegistration, SlotsStayZeroUntilTheDesktopAnswersAndFollowALaterAnswer) {
  DeferredHotkeys hotkeys;
  HotkeySlots slots;
  slots.registerAll(hotkeys);
  Clips clips;
  RecordingPlayer player;
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(slots.slot(n), 0) << "slot " << n << " before the answer";
  slots.dispatch(33002, player, clips.lookup());
  EXPECT_TRUE(player.calls.empty()) << "a press before the answer";

  ASSERT_TRUE(hotkeys.answer);
  // Answers are matched by position: the fourth is false, so slot 4 stays 0 while slot 5 still
  // gets 33005.
  hotkeys.answer({true, true, true, false, true, true});
  EXPECT_EQ(slots.slot(4), 0);
  EXPECT_EQ(slots.slot(5), 33005);
  slots.dispatch(33004, player, clips.lookup());
  slots.dispatch(33002, player, clips.lookup());
  EXPECT_EQ(player.calls, (Calls{"stop", "play:3"}));

  // The keys moved to another facility, which holds all six.
  hotkeys.answer({true, true, true, true, true, true});
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(slots.slot(n), 33000 + n);
  // A short answer leaves the keys it does not mention unregistered.
  hotkeys.answer({true});
  EXPECT_EQ(slots.slot(1), 33001);
  // Each answer replaces the previous one entirely, so slots 2 to 6 fall back from their ids to 0.
  for (int n = 2; n <= 6; ++n) EXPECT_EQ(slots.slot(n), 0);
}

}  // namespace
