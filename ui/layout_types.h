#pragma once
// The vocabulary of a window layout: what a control is, where it sits, how it looks,
// and which of its events runs which handler. Plain data, no Qt types.

#include <cstdint>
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
};

enum class FontKind {
  None,
  Song12,            // "宋体", 12 px, weight 400
  Song12Underlined,
  DefaultGui,        // the system's default GUI font
  Song21Bold,        // "宋体", 21 px, bold
};

enum class CursorKind {
  Arrow,
  WhiteStar,
  PinkStar,
  CyanStar,
  GreenStar,
  YellowStar,
  Hand,
  NoEntry,           // 32 × 32 no-entry sign, hot spot (0, 0)
  Text,  // the text cursor of an edit box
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

struct ControlSpec {
  std::string_view name;  // object name
  ControlKind kind;
  Rect rect;              // relative to the window's client area, or to the page container
  std::string_view caption;
  std::uint32_t colour;   // 0xRRGGBB, or kNoColour
  FontKind font;
  CursorKind cursor;
  bool visible;
  int page;               // kWindowLevel, or 0 … 5
  Picture picture = Picture::None;
};

enum class Trigger {
  LeftPressed,
  LeftReleased,
  MouseMoved,
  Clicked,   // push button
  Tick,      // timer
};

enum class Action {
  PlayEffect,      // argument: asset number; loop flag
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
  OpenLink,        // argument: 1 or 2
};

struct BindingSpec {
  std::string_view control;
  Trigger trigger;
  Action action;
  int argument = 0;
  bool loop = false;
};

}  // namespace qelvo::ui
