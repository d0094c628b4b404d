/*
 * Holds the window's design as constant tables that other code turns into widgets and behaviour.
 * RecorderWindow builds its widgets from kControls and chains the focus along kTabOrder;
 * RecorderApp connects kBindings to its handlers. The name constants tie the tables together, so a
 * name used for focus or an event needs a control of that name, or one of the two timers that
 * RecorderApp adds itself. The numbers stored with the list items are what reaches the recording
 * format.
 */
#pragma once
// The recorder's window as data: its frame, its controls with the items of its format lists,
// and which event runs which handler.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "ui/layout_types.h"

namespace qelvo::recorder::layout {

inline constexpr std::string_view kTitle = "Qelvo音频录音软件";
// Outer size, frame included. RecorderWindow takes off 8 and 27 for the frame, leaving a client
// area of 337 × 280, which holds the buttons' lower edge at 250 + 20 = 270.
inline constexpr int kOuterWidth = 345;
inline constexpr int kOuterHeight = 307;
// On a scale of 0 to 255: RecorderApp divides by 255, so 220 gives a window opacity of about 0.86.
inline constexpr int kOpacity = 220;
inline constexpr int kDropDownHeight = 160;

// These are names to look controls up by; the texts on screen stand in kControls.
inline constexpr std::string_view kChannelsCaption = "透明标签1";
inline constexpr std::string_view kRateCaption = "透明标签2";
inline constexpr std::string_view kBitsCaption = "透明标签3";
inline constexpr std::string_view kChannelsList = "组合框1";
inline constexpr std::string_view kRateList = "组合框2";
inline constexpr std::string_view kBitsList = "组合框3";
inline constexpr std::string_view kChartFrame = "外形框1";
// Placed in its frame at x = -46 with width 389, while the frame is 325 wide. Qt clips a child to
// its parent, so 46 pixels on the left and 389 - 46 - 325 = 18 on the right are cut off: nearly
// all of the chart's 48-pixel axis room, and its 18-pixel margin.
inline constexpr std::string_view kChart = "曲线图控件1";
inline constexpr std::string_view kRecordButton = "录音按钮";
inline constexpr std::string_view kPauseButton = "暂停按钮";
inline constexpr std::string_view kResumeButton = "继续按钮";
inline constexpr std::string_view kStopButton = "停止按钮";
inline constexpr std::string_view kSaveButton = "保存按钮";
// The timers are no widgets and have no row in kControls; RecorderApp gives these names to its
// QTimer objects.
inline constexpr std::string_view kWaveformTimer = "波形时钟";
inline constexpr std::string_view kTimeTimer = "时间时钟";

// The format lists' items, in list order.
inline constexpr std::array<ui::ListItem, 2> kChannelItems{{{"单声道", 1}, {"立体声双声道", 2}}};
// The number is the item's data and serves both ways: choosing "22050HZ" sets a rate of 22050, and
// showing a format looks for the item with that number. A rate not listed here would leave the
// list without a selection.
inline constexpr std::array<ui::ListItem, 4> kRateItems{
    {{"8000HZ", 8000}, {"11025HZ", 11025}, {"22050HZ", 22050}, {"44100HZ", 44100}}};
// The texts say bytes; the values are bits per sample.
inline constexpr std::array<ui::ListItem, 2> kBitsItems{{{"8字节", 8}, {"16字节", 16}}};

namespace detail {
using K = ui::ControlKind;
using F = ui::FontKind;
using C = ui::CursorKind;
constexpr int W = ui::kWindowLevel;
constexpr std::uint32_t kBlack = 0x000000;
// The helpers fill ControlSpec by position, so a change in the order of its fields has to be
// followed here.
constexpr ui::ControlSpec caption(std::string_view name, ui::Rect r, std::string_view text) {
  return {name, K::Label, r, text, kBlack, F::DefaultGui, C::Arrow, true, W};
}
constexpr ui::ControlSpec button(std::string_view name, ui::Rect r, std::string_view text) {
  return {name, K::PushButton, r, text, ui::kNoColour, F::DefaultGui, C::Arrow, true, W};
}
// The empty braces stand where the chart's row names its frame, so a list sits directly in the
// window. The span only refers to the items, which works because the item arrays have static
// storage.
constexpr ui::ControlSpec list(std::string_view name, ui::Rect r, std::span<const ui::ListItem> items) {
  return {name, K::DropDown, r, "", ui::kNoColour, F::DefaultGui, C::Arrow, true, W, ui::Picture::None, {}, items};
}
}  // namespace detail

// Top of the stack first (no two overlap); positions in the client area, the chart's in its frame.
inline constexpr std::array<ui::ControlSpec, 13> kControls{{
    detail::button(kSaveButton, {280, 250, 50, 20}, "保存"),
    detail::button(kStopButton, {213, 250, 50, 20}, "停止"),
    detail::button(kResumeButton, {144, 250, 50, 20}, "继续"),
    detail::button(kPauseButton, {75, 250, 50, 20}, "暂停"),
    detail::button(kRecordButton, {8, 250, 50, 20}, "录音"),
    // clang-format off
    {kChart, ui::ControlKind::Custom, {-46, 1, 389, 189}, "", ui::kNoColour, ui::FontKind::None, ui::CursorKind::Arrow,
     true, ui::kWindowLevel, ui::Picture::None, kChartFrame},
    {kChartFrame, ui::ControlKind::ShapeBox, {7, 50, 325, 190}, "", ui::kNoColour, ui::FontKind::None,
     ui::CursorKind::Arrow, true, ui::kWindowLevel},
    // clang-format on
    detail::list(kBitsList, {230, 25, 100, 20}, kBitsItems),
    detail::list(kRateList, {120, 25, 100, 20}, kRateItems),
    detail::list(kChannelsList, {10, 25, 100, 20}, kChannelItems),
    detail::caption(kBitsCaption, {230, 1, 65, 24}, "采样大小："),
    detail::caption(kRateCaption, {120, 1, 65, 24}, "采样率："),
    detail::caption(kChannelsCaption, {10, 1, 65, 24}, "线路数："),
}};

// The Tab order: the lists, the chart, the buttons; the captions and the frame take no focus.
inline constexpr std::array<std::string_view, 9> kTabOrder{
    kChannelsList, kRateList, kBitsList, kChart, kRecordButton, kPauseButton, kResumeButton, kStopButton, kSaveButton};

// What the window's events run.
enum class Action { Record, Pause, Resume, Stop, Save, ApplyFormat, WaveformTick, TimeTick };

// One row connects a control's event to an action. A row that cannot be connected ends up in
// RecorderApp::unresolvedBindings().
struct Binding {
  std::string_view control;
  ui::Trigger trigger;
  // A new action also needs a case in RecorderApp::run().
  Action action;
};

// The three lists share one action because its handler reads all of them together.
inline constexpr std::array<Binding, 10> kBindings{{
    {kRecordButton, ui::Trigger::Clicked, Action::Record},
    {kPauseButton, ui::Trigger::Clicked, Action::Pause},
    {kResumeButton, ui::Trigger::Clicked, Action::Resume},
    {kStopButton, ui::Trigger::Clicked, Action::Stop},
    {kSaveButton, ui::Trigger::Clicked, Action::Save},
    {kChannelsList, ui::Trigger::ItemSelected, Action::ApplyFormat},
    {kRateList, ui::Trigger::ItemSelected, Action::ApplyFormat},
    {kBitsList, ui::Trigger::ItemSelected, Action::ApplyFormat},
    {kWaveformTimer, ui::Trigger::Tick, Action::WaveformTick},
    {kTimeTimer, ui::Trigger::Tick, Action::TimeTick},
}};

// Messages.
inline constexpr std::string_view kRefusalText = "您已启动了Qelvo音频录音软件，不需要重复运行~！";
inline constexpr std::string_view kRefusalTitle = "重复提醒：";
inline constexpr std::string_view kNoticeTitle = "提示：";
inline constexpr std::string_view kUnsavedQuestion = "录音尚未保存，确定要退出吗？";
inline constexpr std::string_view kRerecordQuestion = "录音尚未保存，确定要重新录音吗？";
// Shown after the timers have stopped; the take recorded so far can still be saved.
inline constexpr std::string_view kInputLost = "录音中断：声音服务已断开";
inline constexpr std::string_view kNothingToSave = "还没有可保存的录音";
inline constexpr std::string_view kSpoolFailed = "录音失败：磁盘空间不足";
// Here Yes keeps the recording and No discards it, the reverse of the two questions above, where
// Yes gives the unsaved take up.
inline constexpr std::string_view kLeftoverQuestion = "发现未保存的录音，是否保存？";
inline constexpr std::string_view kSaveFailed = "保存失败：";  // followed by the path

// The save dialog.
inline constexpr std::string_view kSaveFilterName = "声音文件";
inline constexpr std::string_view kSaveFilterPattern = "*.wav";

}  // namespace qelvo::recorder::layout
