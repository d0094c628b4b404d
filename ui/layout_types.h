#pragma once
// The vocabulary of a window layout: what a control is, where it sits, how it looks,
// and which of its events runs which handler. Plain data, no Qt types.

#include <cstdint>
#include <span>
#include <string_view>

namespace qelvo::ui {

enum class ControlKind {
  TransparentLabel,  // paints only its text over what lies behind it
  ImageButton,       // paints only its picture
  Label,             // standard label (hidden receiver)
  SystemVolume,      // invisible component, no appearance
  PageContainer,     // header-less transparent page container
  PushButton,        // standard push button
  PasswordBox,       // single-line edit box whose input shows as "*"
  Timer,             // no appearance
  TextArea,          // multi-line edit box: wraps at the right edge, vertical scroll bar only, sunken border
  DropDown,          // drop-down list whose text cannot be edited; its items carry values
  ShapeBox,          // a plain rectangle (a frame around other controls)
  Custom,            // made by the window itself (a chart); the kit dresses it like the others
};

enum class FontKind {
  None,
  Song12,  // "宋体", 12 px, weight 400
  Song12Underlined,
  DefaultGui,  // the system's default GUI font
  Song21Bold,  // "宋体", 21 px, bold
};

enum class CursorKind {
  Arrow,
  WhiteStar,
  PinkStar,
  CyanStar,
  GreenStar,
  YellowStar,
  Hand,
  NoEntry,  // 32 × 32 no-entry sign, hot spot (0, 0)
  Text,     // the text cursor of an edit box
};

enum class Picture {
  None,
  VolumeTrack,
  VolumeKnob,  // magenta pixels are transparent
  LockBackground,
};

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

inline constexpr int kWindowLevel = -1;  // `page` of a control that sits on the window itself
inline constexpr std::uint32_t kNoColour = 0xFFFFFFFFu;

// An item of a drop-down list: the text shown and the value the program works with.
struct ListItem {
  std::string_view text;
  int value;
};

// One row of a window's table. Tables list the top of the stack first.
struct ControlSpec {
  std::string_view name;  // object name
  ControlKind kind;
  Rect rect;  // relative to the window's client area, the page container or the parent
  std::string_view caption;
  std::uint32_t colour;  // 0xRRGGBB, or kNoColour
  FontKind font;
  CursorKind cursor;
  bool visible;
  int page;  // kWindowLevel, or 0 … 5
  Picture picture = Picture::None;
  std::string_view parent = {};          // a control of the table that holds this one
  std::span<const ListItem> items = {};  // of a drop-down list
};

// Pointer position in the control's client coordinates and the key state (Ctrl 1, Shift 2, Alt 4).
struct MouseArgs {
  int x = 0;
  int y = 0;
  int keys = 0;
};

enum class Trigger {
  LeftPressed,
  LeftReleased,
  MouseMoved,
  Clicked,       // push button
  Tick,          // timer
  ItemSelected,  // drop-down list: the user picked an item
};

enum class Action {
  PlayEffect,  // argument: asset number; loop flag
  StopAll,
  SelectCategory,  // argument: page
  ToggleTopmost,
  HideWindow,
  ExitProgram,
  KnobPressed,
  KnobMoved,
  KnobReleased,
  DetectSoundCard,
  ConfirmSoundCard,
  OpenIdleLock,
  OpenNotepad,
  StartRecorder,
  OpenLink,  // argument: 1 or 2
};

struct BindingSpec {
  std::string_view control;
  Trigger trigger;
  Action action;
  int argument = 0;
  bool loop = false;
};

}  // namespace qelvo::ui
