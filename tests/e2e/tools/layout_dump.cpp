// Prints the windows' layout tables as JSON, so the end-to-end tests find controls where the
// program itself puts them.
//
//   qelvo_layout_dump
//
// {"main": {"title": …, "outer": [w, h], "page_container": …, "pages": [names…],
//           "controls": [{"name", "kind", "page" (null on the window), "rect" (client
//                         coordinates of the window), "caption", "visible"}…],
//           "bindings": [{"control", "trigger", "action", "argument", "loop"}…]},
//  "recorder": {"title": …, "outer": [w, h],
//               "controls": [{"name", "rect" (the chart's in its frame), "caption"}…],
//               "lists": {name: [[text, value]…]}},
//  "idle_lock": {"title": …, "outer": [w, h], "controls": [as above, "page" always null]}}

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

#include "recorder/recorder_layout.h"
#include "ui/idle_lock_layout.h"
#include "ui/layout_types.h"
#include "ui/main_window_layout.h"

namespace {

using namespace qelvo::ui;

std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    // Where plain char is signed, the bytes of a multi-byte UTF-8 character are negative and would
    // pass the test below 0x20, so the comparison has to be made on the unsigned value.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      // An escape is six characters plus the terminator, which fits because u is below 0x20 here.
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", u);
      out += buffer;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// These names are part of the output format, so renaming one changes what readers of the JSON see.
// With no default case, a compiler that checks switches over enums can warn when a new kind has no
// name; until it gets one, it prints as "?".
const char* kindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::TransparentLabel: return "TransparentLabel";
    case ControlKind::ImageButton: return "ImageButton";
    case ControlKind::Label: return "Label";
    case ControlKind::SystemVolume: return "SystemVolume";
    case ControlKind::PageContainer: return "PageContainer";
    case ControlKind::PushButton: return "PushButton";
    case ControlKind::PasswordBox: return "PasswordBox";
    case ControlKind::Timer: return "Timer";
    case ControlKind::TextArea: return "TextArea";
    case ControlKind::DropDown: return "DropDown";
    case ControlKind::ShapeBox: return "ShapeBox";
    case ControlKind::Custom: return "Custom";
  }
  return "?";
}

const char* triggerName(Trigger trigger) {
  switch (trigger) {
    case Trigger::LeftPressed: return "LeftPressed";
    case Trigger::LeftReleased: return "LeftReleased";
    case Trigger::MouseMoved: return "MouseMoved";
    case Trigger::Clicked: return "Clicked";
    case Trigger::Tick: return "Tick";
    case Trigger::ItemSelected: return "ItemSelected";
  }
  return "?";
}

// Like the other name tables, this one needs a new case for each new enumerator, or its bindings
// are printed with the action "?".
const char* actionName(Action action) {
  switch (action) {
    case Action::PlayEffect: return "PlayEffect";
    case Action::StopAll: return "StopAll";
    case Action::SelectCategory: return "SelectCategory";
    case Action::ToggleTopmost: return "ToggleTopmost";
    case Action::HideWindow: return "HideWindow";
    case Action::ExitProgram: return "ExitProgram";
    case Action::KnobPressed: return "KnobPressed";
    case Action::KnobMoved: return "KnobMoved";
    case Action::KnobReleased: return "KnobReleased";
    case Action::DetectSoundCard: return "DetectSoundCard";
    case Action::ConfirmSoundCard: return "ConfirmSoundCard";
    case Action::OpenIdleLock: return "OpenIdleLock";
    case Action::OpenNotepad: return "OpenNotepad";
    case Action::StartRecorder: return "StartRecorder";
    case Action::OpenLink: return "OpenLink";
  }
  return "?";
}

std::string rect(int left, int top, int width, int height) {
  std::string out = "[";
  for (const int value : {left, top, width, height}) {
    // The text starts as "[" alone, so a length above 1 means a number has already been written
    // and a comma is due: 10, 20, 30, 40 gives [10, 20, 30, 40].
    if (out.size() > 1) out += ", ";
    out += std::to_string(value);
  }
  return out + "]";
}

std::string mainWindow() {
  // Controls on a page hold positions relative to the page container, so its rectangle has to be
  // found before any control is written.
  Rect pageOrigin;
  for (const ControlSpec& c : main_layout::controls())
    if (c.name == main_layout::kPageContainer) pageOrigin = c.rect;

  std::string out = "{\"title\": " + quoted(main_layout::kTitle) + ", \"outer\": [" +
                    std::to_string(main_layout::kOuterWidth) + ", " + std::to_string(main_layout::kOuterHeight) +
                    "], \"page_container\": " + quoted(main_layout::kPageContainer) + ", \"pages\": [";
  for (int i = 0; i < main_layout::kPageCount; ++i) out += (i ? ", " : "") + quoted(main_layout::kPageNames[i]);
  out += "],\n  \"controls\": [";
  bool first = true;
  for (const ControlSpec& c : main_layout::controls()) {
    const bool onPage = c.page != kWindowLevel;
    // Shifts a page's control into window coordinates: with the container at left 100, a control
    // at left 20 on a page is written as 120. A window-level control keeps its own position.
    const int left = c.rect.left + (onPage ? pageOrigin.left : 0);
    const int top = c.rect.top + (onPage ? pageOrigin.top : 0);
    // The separator is made a std::string first, because two character pointers cannot be joined
    // with +.
    out += std::string(first ? "\n" : ",\n") + "    {\"name\": " + quoted(c.name) + ", \"kind\": \"" +
           kindName(c.kind) + "\", \"page\": " + (onPage ? std::to_string(c.page) : std::string("null")) +
           ", \"rect\": " + rect(left, top, c.rect.width, c.rect.height) + ", \"caption\": " + quoted(c.caption) +
           ", \"visible\": " + (c.visible ? "true" : "false") + "}";
    first = false;
  }
  out += "],\n  \"bindings\": [";
  // The controls loop leaves this false once it has written one; without the reset the bindings
  // array would open with a comma and not parse.
  first = true;
  for (const BindingSpec& b : main_layout::bindings()) {
    out += std::string(first ? "\n" : ",\n") + "    {\"control\": " + quoted(b.control) + ", \"trigger\": \"" +
           triggerName(b.trigger) + "\", \"action\": \"" + actionName(b.action) +
           "\", \"argument\": " + std::to_string(b.argument) + ", \"loop\": " + (b.loop ? "true" : "false") + "}";
    first = false;
  }
  return out + "]}";
}

// Writes a list as [text, value] pairs. The size is a template parameter, so lists of different
// lengths share this code, and an empty one gives [].
template <std::size_t N>
std::string items(const std::array<qelvo::ui::ListItem, N>& list) {
  std::string out = "[";
  // The separator also carries each pair's opening bracket: items A with 1 and B with 2 give
  // [["A", 1], ["B", 2]].
  for (std::size_t i = 0; i < N; ++i)
    out += (i ? ", [" : "[") + quoted(list[i].text) + ", " + std::to_string(list[i].value) + "]";
  return out + "]";
}

std::string recorderWindow() {
  namespace rl = qelvo::recorder::layout;
  std::string out = "{\"title\": " + quoted(rl::kTitle) + ", \"outer\": [" + std::to_string(rl::kOuterWidth) + ", " +
                    std::to_string(rl::kOuterHeight) + "],\n  \"controls\": [";
  bool first = true;
  for (const ControlSpec& c : rl::kControls) {
    out += std::string(first ? "\n" : ",\n") + "    {\"name\": " + quoted(c.name) +
           ", \"rect\": " + rect(c.rect.left, c.rect.top, c.rect.width, c.rect.height) +
           ", \"caption\": " + quoted(c.caption) + "}";
    first = false;
  }
  // The list names become object keys, so they must differ from one another for a reader to get
  // all three lists.
  out += "],\n  \"lists\": {" + quoted(rl::kChannelsList) + ": " + items(rl::kChannelItems) + ", " +
         quoted(rl::kRateList) + ": " + items(rl::kRateItems) + ", " + quoted(rl::kBitsList) + ": " +
         items(rl::kBitsItems) + "}}";
  return out;
}

std::string idleLockWindow() {
  namespace layout = idle_lock_layout;
  std::string out = "{\"title\": " + quoted(layout::kTitle) + ", \"outer\": [" + std::to_string(layout::kOuterWidth) +
                    ", " + std::to_string(layout::kOuterHeight) + "],\n  \"controls\": [";
  bool first = true;
  for (const ControlSpec& c : layout::controls()) {
    // The page is written as a fixed null and the rectangle is not shifted, which keeps the same
    // fields as the main window's controls.
    out += std::string(first ? "\n" : ",\n") + "    {\"name\": " + quoted(c.name) + ", \"kind\": \"" +
           kindName(c.kind) +
           "\", \"page\": null, \"rect\": " + rect(c.rect.left, c.rect.top, c.rect.width, c.rect.height) +
           ", \"caption\": " + quoted(c.caption) + ", \"visible\": " + (c.visible ? "true" : "false") + "}";
    first = false;
  }
  return out + "]}";
}

}  // namespace

int main() {
  std::printf("{\"main\": %s,\n\"recorder\": %s,\n\"idle_lock\": %s}\n", mainWindow().c_str(), recorderWindow().c_str(),
              idleLockWindow().c_str());
  return 0;
}
