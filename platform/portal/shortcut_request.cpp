/*
 * Turns hotkey requests into the text a shortcuts portal takes, and its answer back into per-key
 * results. boundKeys yields its flags in key order, and slotList reads them by position against
 * the same key list.
 */
#include "platform/portal/shortcut_request.h"

#include <algorithm>

namespace qelvo::platform::portal {

namespace {
constexpr int kVkF1 = 112;
constexpr int kVkF24 = 135;
}  // namespace

std::string preferredTrigger(int keyCode, int modifiers) {
  // A modifier bit above the low three gives an empty result, rather than a trigger that silently
  // lacks that modifier.
  if (keyCode < kVkF1 || keyCode > kVkF24 || (modifiers & ~7)) return {};
  std::string trigger;
  if (modifiers & 1) trigger += "CTRL+";
  if (modifiers & 2) trigger += "SHIFT+";
  if (modifiers & 4) trigger += "ALT+";
  // Code 113 with modifiers 3 gives CTRL+SHIFT+F2, as 113 - 112 + 1 = 2.
  return trigger + "F" + std::to_string(keyCode - kVkF1 + 1);
}

std::string senderPathElement(const std::string& uniqueName) {
  std::string element = uniqueName;
  if (!element.empty() && element.front() == ':') element.erase(0, 1);
  std::replace(element.begin(), element.end(), '.', '_');
  return element;
}

std::string requestPath(const std::string& uniqueName, const std::string& token) {
  return "/org/freedesktop/portal/desktop/request/" + senderPathElement(uniqueName) + "/" + token;
}

std::vector<bool> boundKeys(const std::vector<HotkeyRequest>& keys, const std::vector<std::string>& boundNames) {
  std::vector<bool> bound;
  bound.reserve(keys.size());
  for (const HotkeyRequest& k : keys)
    bound.push_back(std::find(boundNames.begin(), boundNames.end(), k.name) != boundNames.end());
  return bound;
}

std::string slotList(const std::vector<HotkeyRequest>& keys, const std::vector<bool>& bound) {
  std::string list;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i) list += ' ';
    // Keys beyond the end of a shorter flag list count as not bound.
    list += std::to_string(i < bound.size() && bound[i] ? keys[i].id : 0);
  }
  return list;
}

}  // namespace qelvo::platform::portal
