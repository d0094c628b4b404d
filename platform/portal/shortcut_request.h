#pragma once
// What the global-shortcuts portal is asked and how its answers map back onto the keys
// asked for: plain text helpers, no D-Bus.

#include <string>
#include <vector>

#include "platform/global_hotkeys.h"

namespace qelvo::platform::portal {

// The trigger a desktop is offered for a key, in the freedesktop shortcuts notation
// ("F1", "CTRL+SHIFT+F2"); empty for key codes that have no name here.
std::string preferredTrigger(int keyCode, int modifiers);

// The object path element the portal derives from a caller's unique bus name
// (":1.42" becomes "1_42"), used in request and session handles.
std::string senderPathElement(const std::string& uniqueName);

// The handle a request made with this token gets: the path its Response signal comes on.
std::string requestPath(const std::string& uniqueName, const std::string& token);

// For each key asked for, in order: whether the portal named it among the bound shortcuts.
std::vector<bool> boundKeys(const std::vector<HotkeyRequest>& keys, const std::vector<std::string>& boundNames);

// "33001 33002 0 …": the id each key holds now (0 where it is not bound), for the log.
std::string slotList(const std::vector<HotkeyRequest>& keys, const std::vector<bool>& bound);

}  // namespace qelvo::platform::portal
