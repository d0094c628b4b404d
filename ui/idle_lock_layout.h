#pragma once
// The idle-lock window as data: a small set-password dialog whose controls, unchanged in
// place, also form the top row of the full-screen cover it turns into. Controls in stacking
// order (first row on top), rectangles relative to the client area.

#include <span>
#include <string_view>

#include "ui/layout_types.h"

namespace qelvo::ui::idle_lock_layout {

inline constexpr std::string_view kTitle = "Qelvo音频挂机工具";
inline constexpr int kOuterWidth = 270;
inline constexpr int kOuterHeight = 119;
// Client size used until the window manager reports its frame (a 1-pixel border and a
// 19-pixel caption, as for the main window).
inline constexpr int kDefaultClientWidth = 268;
inline constexpr int kDefaultClientHeight = 98;
inline constexpr std::uint32_t kBackgroundColour = 0xffffff;

inline constexpr std::string_view kStatus = "透明标签3";
inline constexpr std::string_view kUnlock = "按钮3";
inline constexpr std::string_view kCancel = "按钮2";
inline constexpr std::string_view kLock = "按钮1";
inline constexpr std::string_view kRepeat = "编辑框2";
inline constexpr std::string_view kEntry = "编辑框1";
inline constexpr std::string_view kRepeatPrompt = "透明标签2";
inline constexpr std::string_view kPrompt = "透明标签1";
inline constexpr std::string_view kTimer = "时钟1";

enum class Action {
  Lock,         // 按钮1
  Cancel,       // 按钮2
  Unlock,       // 按钮3
  KeepInFront,  // 时钟1
};

struct Binding {
  std::string_view control;
  Trigger trigger;
  Action action;
};

std::span<const ControlSpec> controls();
std::span<const Binding> bindings();

}  // namespace qelvo::ui::idle_lock_layout
