#pragma once
// The main window as data: its frame settings, its controls in stacking order (first row on
// top; page controls carry their page and a rectangle relative to the page container) and the
// events bound to handlers.

#include <span>
#include <string_view>

#include "ui/layout_types.h"

namespace qelvo::ui::main_layout {

inline constexpr std::string_view kTitle = "Qelvo音频助手（McQelvo个人定制版，样品）";
inline constexpr int kOuterWidth = 344;
inline constexpr int kOuterHeight = 342;
// Client size used until the window manager reports the frame around it: a 1-pixel border
// and a 19-pixel caption, as common themes draw them.
inline constexpr int kDefaultClientWidth = 342;
inline constexpr int kDefaultClientHeight = 321;
inline constexpr std::uint32_t kBackgroundColour = 0x000000;
inline constexpr int kPageCount = 6;

// The pages of 选择夹1, numbered as the container counts them.
enum class Page : int {
  DrumLoops = 0,        // 常用鼓点
  CharacterVoices = 1,  // 人物配音
  EverydaySounds = 2,   // 日常音效
  HostEssentials = 3,   // 主持必备
  CatchPhrases = 4,     // 个人音效
  Tools = 5,            // 工具列表
};

// Controls that code outside ui/ finds by name.
inline constexpr std::string_view kPageContainer = "选择夹1";
inline constexpr std::string_view kVolumeKnob = "音量拖动";
inline constexpr std::string_view kTopmostTick = "置顶选择";        // the "√" beside 置顶
inline constexpr std::string_view kSoundCardCaption = "声卡输出2";  // the tools page's device name
inline constexpr std::string_view kPageNames[kPageCount] = {"常用鼓点", "人物配音", "日常音效",
                                                            "主持必备", "个人音效", "工具列表"};

std::span<const ControlSpec> controls();
std::span<const BindingSpec> bindings();

}  // namespace qelvo::ui::main_layout
