/*
 * Checks the plain data steps around a global shortcut request to the desktop portal: writing the
 * preferred key, building the path of the request object, and matching the portal's answer to the
 * keys asked for. No portal is contacted.
 */
#include "platform/portal/shortcut_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace qelvo::platform::portal;
using qelvo::platform::HotkeyRequest;

// The F number is the key code minus 111, so 117 gives F6. Modifiers add up from 1 for CTRL, 2 for
// SHIFT and 4 for ALT; other bits give an empty trigger.
TEST(PortalShortcutRequest, PreferredTriggerNamesFunctionKeysWithTheirModifiers) {
  const struct {
    int keyCode, modifiers;
    const char* trigger;
  } cases[] = {
      {112, 0, "F1"},
      {117, 0, "F6"},
      {135, 0, "F24"},
      {112, 1, "CTRL+F1"},
      {113, 2, "SHIFT+F2"},
      {114, 4, "ALT+F3"},
      {115, 7, "CTRL+SHIFT+ALT+F4"},
      {111, 0, ""},
      {136, 0, ""},
      {65, 0, ""},
      {112, 8, ""},
      {112, -1, ""},  // not keys the board names
  };
  for (const auto& c : cases)
    EXPECT_EQ(preferredTrigger(c.keyCode, c.modifiers), c.trigger) << c.keyCode << " / " << c.modifiers;
}

TEST(PortalShortcutRequest, RequestHandleFollowsTheCallersUniqueName) {
  EXPECT_EQ(senderPathElement(":1.42"), "1_42");
  EXPECT_EQ(senderPathElement(":1.2.3"), "1_2_3");
  EXPECT_EQ(senderPathElement(""), "");
  EXPECT_EQ(requestPath(":1.7", "qelvo12_1"), "/org/freedesktop/portal/desktop/request/1_7/qelvo12_1");
}

// Results follow the order of the request, not of the answer, and an unbound key keeps its place
// as 0. Names match by exact case, so B does not stand for b.
TEST(PortalShortcutRequest, BoundKeysAreThoseThePortalNamed) {
  const std::vector<HotkeyRequest> keys{
      {33001, 112, 0, "a", "A"}, {33002, 113, 0, "b", "B"}, {33003, 114, 0, "c", "C"}};
  const struct {
    const char* what;
    std::vector<std::string> bound;
    std::vector<bool> expected;
    const char* slots;
  } cases[] = {
      {"all", {"a", "b", "c"}, {true, true, true}, "33001 33002 33003"},
      {"in another order", {"c", "a", "b"}, {true, true, true}, "33001 33002 33003"},
      {"one left out", {"a", "c"}, {true, false, true}, "33001 0 33003"},
      {"none", {}, {false, false, false}, "0 0 0"},
      {"names never asked for are ignored", {"x", "b", "B"}, {false, true, false}, "0 33002 0"},
  };
  for (const auto& c : cases) {
    const std::vector<bool> bound = boundKeys(keys, c.bound);
    EXPECT_EQ(bound, c.expected) << c.what;
    EXPECT_EQ(slotList(keys, bound), c.slots) << c.what;
  }
  EXPECT_EQ(slotList(keys, {true}), "33001 0 0") << "a short answer leaves the rest unbound";
}

}  // namespace
