/*
 * Supplies the window as two tables: one describes the controls, the other says which event of
 * which control runs which action. The tables are joined by name alone, so a control renamed in
 * one has to be renamed in the other, or its binding finds nothing. Effect labels get their names
 * from a macro that joins a prefix and a digit, so those names appear in full only among the
 * bindings. Both tables have static storage, which keeps the returned spans and the text views
 * inside them valid after the call.
 */
#include "ui/main_window_layout.h"

#include <array>
#include <string>

#include "ui/link_targets.h"

namespace qelvo::ui::main_layout {
namespace {

using K = ControlKind;
using F = FontKind;
using C = CursorKind;
// Short form of kWindowLevel for the rows; it is -1 and real pages count from 0, so the two cannot
// clash.
constexpr int W = kWindowLevel;

// Colours are 0xRRGGBB with a zero top byte. That keeps them apart from kNoColour, which is
// 0xFFFFFFFF: even kWhite, 0x00FFFFFF, is a different value.
constexpr std::uint32_t kFrameBrown = 0xc06000;
constexpr std::uint32_t kFrameYellow = 0xffff00;
constexpr std::uint32_t kLinkCyan = 0x00ffff;
constexpr std::uint32_t kFrameBlue = 0x5830e0;
constexpr std::uint32_t kWhite = 0xffffff;
constexpr std::uint32_t kRed = 0xff0000;
constexpr std::uint32_t kGreen = 0x00ff00;

// Fills a row for a text label; picture, parent and items keep their defaults. As visible comes
// after page, a hidden label at window level has to pass W first, as the kTopmostTick row does
// with "W, false".
constexpr ControlSpec tl(std::string_view name, Rect r, std::string_view caption, std::uint32_t colour, FontKind font,
                         CursorKind cursor, int page = W, bool visible = true) {
  return {name, K::TransparentLabel, r, caption, colour, font, cursor, visible, page};
}

// Six effect labels in a row at top 0 and the stop label under the sixth.
#define QELVO_EFFECT_PAGE(page, prefix, c1, c2, c3, c4, c5, stop)                                   \
  tl(prefix "1", {5, 0, 50, 20}, c1, kWhite, F::Song12Underlined, C::PinkStar, page),               \
      tl(prefix "2", {60, 0, 50, 20}, c2, kWhite, F::Song12Underlined, C::PinkStar, page),          \
      tl(prefix "3", {115, 0, 50, 20}, c3, kWhite, F::Song12Underlined, C::PinkStar, page),         \
      tl(prefix "4", {170, 0, 50, 20}, c4, kWhite, F::Song12Underlined, C::PinkStar, page),         \
      tl(prefix "5", {225, 0, 50, 20}, c5, kWhite, F::Song12Underlined, C::PinkStar, page),         \
      tl(prefix "6", {280, 0, 50, 20}, "作者版权", kWhite, F::Song12Underlined, C::PinkStar, page), \
      tl(stop, {280, 45, 50, 20}, "停止播放", kWhite, F::Song12Underlined, C::PinkStar, page)

// A row stores its caption as a string_view, which owns nothing. The joined text therefore lives
// in a function-local static: a temporary string would be destroyed once the table is built and
// leave the row with a dangling view.
const std::string& contactCaption() {
  static const std::string text = std::string("Qelvo音频助手（个人定制完整功能版），联系QQ：") + links::kContactAccount;
  return text;
}

// Static for the same reason as contactCaption(); the reference it returns turns into a view of
// that one string, not of a copy.
const std::string& siteCaption() {
  static const std::string text = std::string("Qelvo音频助手独家官方网址：") + links::kProductSite;
  return text;
}

}  // namespace

// Rectangles of page rows count from the container, which sits at {3, 58}. A stop label at {280,
// 45, 50, 20} thus appears at 283, 103 in the window, and its right edge, 330, still fits the
// container's width of 333. Names have to differ across the whole table, since controls are found
// by them: 常用鼓点 is the category label at window level, 常用鼓点1 the first effect on its page.
std::span<const ControlSpec> controls() {
  // Built once, on the first call; it cannot be constexpr because two captions are strings joined
  // at run time. Row order matters where rectangles overlap. The knob {56, 296, 30, 8} lies on the
  // track {41, 296, 97, 12}, so its row comes first. On page 4 a hotkey caption starts at 15 while
  // the effect label above it ends at 20, so the captions precede the macro, or the labels would
  // cover those five pixels.
  static const auto table = std::to_array<ControlSpec>({
      // Window level, top of the stack first.
      tl("类型选择3", {2, 259, 340, 15}, "└-----------------------(此为样品，个人定制版无广告)-┘", kFrameBrown,
         F::DefaultGui, C::WhiteStar),
      tl("广告3", {2, 199, 340, 15}, "┌----------------------------------------------------┐", kFrameBrown, F::Song12,
         C::WhiteStar),
      tl("广告2", {12, 240, 317, 15}, siteCaption(), kLinkCyan, F::Song12Underlined, C::GreenStar),
      tl("广告1", {10, 217, 317, 15}, contactCaption(), kLinkCyan, F::Song12Underlined, C::GreenStar),
      tl(kTopmostTick, {230, 290, 10, 20}, "√", kFrameBlue, F::Song12Underlined, C::YellowStar, W, false),
      tl("置顶", {240, 290, 25, 20}, "置顶", kFrameBlue, F::Song12Underlined, C::YellowStar),
      tl("音量", {5, 290, 33, 20}, "音量：", kWhite, F::Song12, C::WhiteStar),
      {"系统音量1", K::SystemVolume, {145, 286, 24, 20}, "", kNoColour, F::None, C::Arrow, false, W},
      {kVolumeKnob, K::ImageButton, {56, 296, 30, 8}, "", kNoColour, F::None, C::Hand, true, W, Picture::VolumeKnob},
      {"音量底图1",
       K::ImageButton,
       {41, 296, 97, 12},
       "",
       kNoColour,
       F::None,
       C::WhiteStar,
       true,
       W,
       Picture::VolumeTrack},
      {"标签1", K::Label, {169, 290, 25, 15}, "", kNoColour, F::None, C::Arrow, false, W},
      tl("隐藏", {275, 290, 25, 20}, "隐藏", kFrameBlue, F::Song12Underlined, C::YellowStar),
      tl("退出", {310, 290, 25, 20}, "退出", kFrameBlue, F::Song12Underlined, C::YellowStar),
      tl("个人音效", {230, 15, 50, 20}, "个人音效", kRed, F::Song12Underlined, C::CyanStar),
      tl("工具列表", {285, 15, 50, 20}, "工具列表", kRed, F::Song12Underlined, C::CyanStar),
      tl("主持必备", {175, 15, 50, 20}, "主持必备", kRed, F::Song12Underlined, C::CyanStar),
      tl("日常音效", {120, 15, 50, 20}, "日常音效", kRed, F::Song12Underlined, C::CyanStar),
      tl("人物配音", {65, 15, 50, 20}, "人物配音", kRed, F::Song12Underlined, C::CyanStar),
      tl("常用鼓点", {8, 15, 50, 20}, "常用鼓点", kRed, F::Song12Underlined, C::CyanStar),
      tl("类型选择2", {2, 35, 340, 15}, "└----------------------------------------------------┘", kFrameYellow,
         F::DefaultGui, C::WhiteStar),
      tl("类型选择1", {2, 3, 340, 15}, "┌----(类型选择)--------------------------------------┐", kFrameYellow,
         F::Song12, C::WhiteStar),
      {kPageContainer, K::PageContainer, {3, 58, 333, 131}, "", kNoColour, F::None, C::WhiteStar, true, W},

      // Pages of 选择夹1, each in its own stacking order.
      QELVO_EFFECT_PAGE(0, "常用鼓点", "鼓点(一)", "鼓点(二)", "鼓点(三)", "鼓点(四)", "鼓点(五)", "停止播放1"),
      QELVO_EFFECT_PAGE(1, "人物配音", "雅蠛蝶~~", "OH，ON~~", "男人喊叫", "男人惨叫", "小孩笑声", "停止播放2"),
      QELVO_EFFECT_PAGE(2, "日常音效", "电话按键", "电话嘟嘟", "小狗叫声", "苍蝇叫声", "新闻30分", "停止播放3"),
      QELVO_EFFECT_PAGE(3, "主持必备", "多人掌声", "多人笑声", "哇~~不错", "鄙视的哦", "乌鸦飞过", "停止播放4"),
      // The hotkey captions lie above the effect and stop labels they sit under.
      tl("快捷键1", {5, 15, 50, 16}, "快捷键F1", kGreen, F::DefaultGui, C::WhiteStar, 4),
      tl("快捷键2", {60, 15, 50, 16}, "快捷键F2", kGreen, F::DefaultGui, C::WhiteStar, 4),
      tl("快捷键3", {115, 15, 50, 16}, "快捷键F3", kGreen, F::DefaultGui, C::WhiteStar, 4),
      tl("快捷键4", {170, 15, 50, 16}, "快捷键F4", kGreen, F::DefaultGui, C::WhiteStar, 4),
      tl("快捷键5", {225, 15, 50, 16}, "快捷键F5", kGreen, F::DefaultGui, C::WhiteStar, 4),
      tl("快捷键6", {280, 60, 50, 16}, "快捷键F6", kGreen, F::DefaultGui, C::WhiteStar, 4),
      QELVO_EFFECT_PAGE(4, "个人音效", "猴子救兵", "剁了你们", "买瓜子去", "没脾气吧", "真有魄力", "停止播放5"),

      tl("录音软件1", {5, 0, 50, 20}, "录音软件", kGreen, F::Song12Underlined, C::PinkStar, 5),
      tl("记事本1", {140, 0, 50, 20}, "记 事 本", kGreen, F::Song12Underlined, C::PinkStar, 5),
      tl("挂机工具1", {280, 0, 50, 20}, "挂机工具", kGreen, F::Song12Underlined, C::PinkStar, 5),
      tl("声卡输出1", {5, 45, 55, 20}, "声卡输出：", kWhite, F::Song12, C::WhiteStar, 5),
      tl(kSoundCardCaption, {70, 45, 195, 20}, "请点击检测并确定，进入不卡麦模式", kWhite, F::Song12, C::WhiteStar, 5),
      tl("声卡检测", {275, 45, 25, 20}, "检测", kGreen, F::Song12Underlined, C::PinkStar, 5),
      tl("声卡确定", {305, 45, 25, 20}, "确定", kGreen, F::Song12Underlined, C::PinkStar, 5),
  });
  return table;
}

#undef QELVO_EFFECT_PAGE

// Each row leads to one call in MainWindow::run: releasing the left button on 常用鼓点1 gives
// playEffect(24, true). A control may have several rows, one per trigger, as the knob has for
// press, move and release. Apart from the knob's press and move, only 挂机工具1 acts on the press; the
// other rows wait for the release.
std::span<const BindingSpec> bindings() {
  using T = Trigger;
  using A = Action;
  // Rows without a loop flag play once; only the first five drum labels repeat. The sixth label of
  // every effect page shares asset 7, and together the rows use each number from 1 to 26. The
  // SelectCategory arguments are cast to Page unchecked, so they have to stay equal to that enum's
  // values, 0 to 5.
  static constexpr auto table = std::to_array<BindingSpec>({
      {"隐藏", T::LeftReleased, A::HideWindow},
      {"退出", T::LeftReleased, A::ExitProgram},
      {"置顶", T::LeftReleased, A::ToggleTopmost},

      {"常用鼓点1", T::LeftReleased, A::PlayEffect, 24, true},
      {"常用鼓点2", T::LeftReleased, A::PlayEffect, 17, true},
      {"常用鼓点3", T::LeftReleased, A::PlayEffect, 15, true},
      {"常用鼓点4", T::LeftReleased, A::PlayEffect, 23, true},
      {"常用鼓点5", T::LeftReleased, A::PlayEffect, 8, true},
      {"常用鼓点6", T::LeftReleased, A::PlayEffect, 7},
      {"人物配音1", T::LeftReleased, A::PlayEffect, 19},
      {"人物配音2", T::LeftReleased, A::PlayEffect, 14},
      {"人物配音3", T::LeftReleased, A::PlayEffect, 10},
      {"人物配音4", T::LeftReleased, A::PlayEffect, 22},
      {"人物配音5", T::LeftReleased, A::PlayEffect, 20},
      {"人物配音6", T::LeftReleased, A::PlayEffect, 7},
      {"日常音效1", T::LeftReleased, A::PlayEffect, 12},
      {"日常音效2", T::LeftReleased, A::PlayEffect, 21},
      {"日常音效3", T::LeftReleased, A::PlayEffect, 11},
      {"日常音效4", T::LeftReleased, A::PlayEffect, 1},
      {"日常音效5", T::LeftReleased, A::PlayEffect, 13},
      {"日常音效6", T::LeftReleased, A::PlayEffect, 7},
      {"主持必备1", T::LeftReleased, A::PlayEffect, 25},
      {"主持必备2", T::LeftReleased, A::PlayEffect, 26},
      {"主持必备3", T::LeftReleased, A::PlayEffect, 18},
      {"主持必备4", T::LeftReleased, A::PlayEffect, 9},
      {"主持必备5", T::LeftReleased, A::PlayEffect, 16},
      {"主持必备6", T::LeftReleased, A::PlayEffect, 7},
      {"个人音效1", T::LeftReleased, A::PlayEffect, 2},
      {"个人音效2", T::LeftReleased, A::PlayEffect, 3},
      {"个人音效3", T::LeftReleased, A::PlayEffect, 4},
      {"个人音效4", T::LeftReleased, A::PlayEffect, 5},
      {"个人音效5", T::LeftReleased, A::PlayEffect, 6},
      {"个人音效6", T::LeftReleased, A::PlayEffect, 7},

      {"停止播放1", T::LeftReleased, A::StopAll},
      {"停止播放2", T::LeftReleased, A::StopAll},
      {"停止播放3", T::LeftReleased, A::StopAll},
      {"停止播放4", T::LeftReleased, A::StopAll},
      {"停止播放5", T::LeftReleased, A::StopAll},

      {"常用鼓点", T::LeftReleased, A::SelectCategory, 0},
      {"人物配音", T::LeftReleased, A::SelectCategory, 1},
      {"日常音效", T::LeftReleased, A::SelectCategory, 2},
      {"主持必备", T::LeftReleased, A::SelectCategory, 3},
      {"个人音效", T::LeftReleased, A::SelectCategory, 4},
      {"工具列表", T::LeftReleased, A::SelectCategory, 5},

      {kVolumeKnob, T::LeftPressed, A::KnobPressed},
      {kVolumeKnob, T::MouseMoved, A::KnobMoved},
      {kVolumeKnob, T::LeftReleased, A::KnobReleased},

      {"声卡检测", T::LeftReleased, A::DetectSoundCard},
      {"声卡确定", T::LeftReleased, A::ConfirmSoundCard},
      {"挂机工具1", T::LeftPressed, A::OpenIdleLock},
      {"记事本1", T::LeftReleased, A::OpenNotepad},
      {"录音软件1", T::LeftReleased, A::StartRecorder},
      {"广告1", T::LeftReleased, A::OpenLink, 1},
      {"广告2", T::LeftReleased, A::OpenLink, 2},
  });
  // Callers may keep references to single rows, as the closures made in MainWindow::bindEvents do,
  // so the table must stay static.
  return table;
}

}  // namespace qelvo::ui::main_layout
