#pragma once
// The recorder's window as data: its frame, its controls and the items of its format lists.

#include <array>
#include <string_view>

namespace qelvo::recorder::layout {

inline constexpr std::string_view kTitle = "Qelvo音频录音软件";
inline constexpr int kOuterWidth = 345;
inline constexpr int kOuterHeight = 307;
inline constexpr int kOpacity = 220;
inline constexpr int kDropDownHeight = 160;

inline constexpr std::string_view kChannelsCaption = "透明标签1";
inline constexpr std::string_view kRateCaption = "透明标签2";
inline constexpr std::string_view kBitsCaption = "透明标签3";
inline constexpr std::string_view kChannelsList = "组合框1";
inline constexpr std::string_view kRateList = "组合框2";
inline constexpr std::string_view kBitsList = "组合框3";
inline constexpr std::string_view kChartFrame = "外形框1";
inline constexpr std::string_view kChart = "曲线图控件1";
inline constexpr std::string_view kRecordButton = "录音按钮";
inline constexpr std::string_view kPauseButton = "暂停按钮";
inline constexpr std::string_view kResumeButton = "继续按钮";
inline constexpr std::string_view kStopButton = "停止按钮";
inline constexpr std::string_view kSaveButton = "保存按钮";
inline constexpr std::string_view kWaveformTimer = "波形时钟";
inline constexpr std::string_view kTimeTimer = "时间时钟";

enum class Kind { Caption, DropDown, Frame, Chart, Button };

struct Control {
  std::string_view name;
  Kind kind;
  int left, top, width, height;  // in the client area, the chart in its frame
  std::string_view caption;
};

// In Tab order for the lists, buttons and chart; the captions and the frame take no focus.
inline constexpr std::array<Control, 13> kControls{{
    {kChannelsCaption, Kind::Caption, 10, 1, 65, 24, "线路数："},
    {kRateCaption, Kind::Caption, 120, 1, 65, 24, "采样率："},
    {kBitsCaption, Kind::Caption, 230, 1, 65, 24, "采样大小："},
    {kChannelsList, Kind::DropDown, 10, 25, 100, 20, ""},
    {kRateList, Kind::DropDown, 120, 25, 100, 20, ""},
    {kBitsList, Kind::DropDown, 230, 25, 100, 20, ""},
    {kChartFrame, Kind::Frame, 7, 50, 325, 190, ""},
    {kChart, Kind::Chart, -46, 1, 389, 189, ""},
    {kRecordButton, Kind::Button, 8, 250, 50, 20, "录音"},
    {kPauseButton, Kind::Button, 75, 250, 50, 20, "暂停"},
    {kResumeButton, Kind::Button, 144, 250, 50, 20, "继续"},
    {kStopButton, Kind::Button, 213, 250, 50, 20, "停止"},
    {kSaveButton, Kind::Button, 280, 250, 50, 20, "保存"},
}};

struct Item {
  std::string_view text;
  int value;
};

inline constexpr std::array<Item, 2> kChannelItems{{{"单声道", 1}, {"立体声双声道", 2}}};
inline constexpr std::array<Item, 4> kRateItems{
    {{"8000HZ", 8000}, {"11025HZ", 11025}, {"22050HZ", 22050}, {"44100HZ", 44100}}};
// The texts say bytes; the values are bits per sample.
inline constexpr std::array<Item, 2> kBitsItems{{{"8字节", 8}, {"16字节", 16}}};

// Messages.
inline constexpr std::string_view kRefusalText = "您已启动了Qelvo音频录音软件，不需要重复运行~！";
inline constexpr std::string_view kRefusalTitle = "重复提醒：";
inline constexpr std::string_view kNoticeTitle = "提示：";
inline constexpr std::string_view kUnsavedQuestion = "录音尚未保存，确定要退出吗？";
inline constexpr std::string_view kRerecordQuestion = "录音尚未保存，确定要重新录音吗？";
inline constexpr std::string_view kNothingToSave = "还没有可保存的录音";
inline constexpr std::string_view kSaveFailed = "保存失败：";  // followed by the path

// The save dialog.
inline constexpr std::string_view kSaveFilterName = "声音文件";
inline constexpr std::string_view kSaveFilterPattern = "*.wav";

}  // namespace qelvo::recorder::layout
