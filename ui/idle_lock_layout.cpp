#include "ui/idle_lock_layout.h"

#include <array>

namespace qelvo::ui::idle_lock_layout {
namespace {

using K = ControlKind;
using F = FontKind;
using C = CursorKind;
constexpr int W = kWindowLevel;
constexpr std::uint32_t kBlack = 0x000000;

constexpr std::array kControls{
    ControlSpec{kStatus, K::TransparentLabel, {322, 1, 454, 39}, "", kBlack, F::Song21Bold, C::Arrow, true, W},
    ControlSpec{kUnlock, K::PushButton, {270, 10, 40, 20}, "确认", kNoColour, F::DefaultGui, C::Arrow, false, W},
    ControlSpec{kCancel, K::PushButton, {220, 65, 40, 20}, "取消", kNoColour, F::DefaultGui, C::Arrow, true, W},
    ControlSpec{kLock, K::PushButton, {170, 65, 40, 20}, "确认", kNoColour, F::DefaultGui, C::Arrow, true, W},
    ControlSpec{kRepeat, K::PasswordBox, {85, 35, 175, 20}, "", kBlack, F::DefaultGui, C::Text, true, W},
    ControlSpec{kEntry, K::PasswordBox, {85, 10, 175, 20}, "", kBlack, F::DefaultGui, C::Text, true, W},
    ControlSpec{
        kRepeatPrompt, K::TransparentLabel, {10, 35, 70, 20}, "请确认密码：", kBlack, F::DefaultGui, C::Arrow, true, W},
    ControlSpec{
        kPrompt, K::TransparentLabel, {10, 10, 70, 20}, "请设置密码：", kBlack, F::DefaultGui, C::Arrow, true, W},
    ControlSpec{kTimer, K::Timer, {0, 0, 0, 0}, "", kNoColour, F::None, C::Arrow, false, W},
};

constexpr std::array kBindings{
    Binding{kLock, Trigger::Clicked, Action::Lock},
    Binding{kCancel, Trigger::Clicked, Action::Cancel},
    Binding{kUnlock, Trigger::Clicked, Action::Unlock},
    Binding{kTimer, Trigger::Tick, Action::KeepInFront},
};

}  // namespace

std::span<const ControlSpec> controls() { return kControls; }
std::span<const Binding> bindings() { return kBindings; }

}  // namespace qelvo::ui::idle_lock_layout
