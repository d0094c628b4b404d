#include "ui/idle_lock_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QStyleHints>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include "ui/board_look.h"
#include "ui/cursors.h"
#include "ui/idle_lock_layout.h"
#include "ui/pictures.h"
#include "ui/transparent_label.h"
#include "ui/window_kit.h"

namespace qelvo::ui {
namespace {

namespace layout = idle_lock_layout;

QString qs(std::string_view text) { return objectName(text); }

// A caption without system menu or caption buttons; a tool window has no taskbar entry.
constexpr auto kDialogFlags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
constexpr platform::WindowPlacement::Size kOuter{layout::kOuterWidth, layout::kOuterHeight};

}  // namespace

IdleLockWindow::IdleLockWindow(IdleLockHandlers& handlers, platform::WindowPlacement& placement, QWidget* parent)
    : QWidget(parent, kDialogFlags), handlers_(handlers), placement_(placement) {
  setObjectName(QStringLiteral("挂机工具窗口"));
  setWindowTitle(qs(layout::kTitle));
  setWindowIcon(pictures::programIcon());
  setCursor(cursorFor(CursorKind::NoEntry));
  setFixedSize(layout::kDefaultClientWidth, layout::kDefaultClientHeight);
  setAttribute(Qt::WA_OpaquePaintEvent);
  buildControls();
  bindEvents();
}

IdleLockWindow::~IdleLockWindow() {
  if (savedFlashTime_ >= 0) QGuiApplication::styleHints()->setCursorFlashTime(savedFlashTime_);
}

void IdleLockWindow::buildControls() {
  controls_ = ui::buildControls(*this, layout::controls(), boardLook());
  timer_ = controls_.find<QTimer>(layout::kTimer);
  // A menu would take the keyboard and the pointer from the cover.
  for (const std::string_view entry : {layout::kEntry, layout::kRepeat}) {
    if (QWidget* box = control(qs(entry))) box->setContextMenuPolicy(Qt::NoContextMenu);
  }
  // Tab goes from the first entry down the dialog.
  QWidget::setTabOrder(control(qs(layout::kEntry)), control(qs(layout::kRepeat)));
  QWidget::setTabOrder(control(qs(layout::kRepeat)), control(qs(layout::kLock)));
  QWidget::setTabOrder(control(qs(layout::kLock)), control(qs(layout::kCancel)));
}

void IdleLockWindow::bindEvents() {
  unresolved_ = ui::bindEvents(controls_, layout::bindings(), this, [this](const layout::Binding& binding) {
    return EventHandler([this, action = binding.action](const MouseArgs&) {
      switch (action) {
        case layout::Action::Lock: handlers_.lock(); break;
        case layout::Action::Cancel: handlers_.cancel(); break;
        case layout::Action::Unlock: handlers_.unlock(); break;
        case layout::Action::KeepInFront: handlers_.keepInFront(); break;
      }
    });
  });
  requireResolved(objectName(), unresolved_);
}

QWidget* IdleLockWindow::control(const QString& name) const { return controls_.widget(name); }

QString IdleLockWindow::text(const QString& name) const {
  QWidget* widget = control(name);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
  if (auto* label = qobject_cast<TransparentLabel*>(widget)) return label->text();
  if (auto* button = qobject_cast<QPushButton*>(widget)) return button->text();
  return {};
}

void IdleLockWindow::setText(const QString& name, const QString& text) {
  QWidget* widget = control(name);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->setText(text);
  if (auto* label = qobject_cast<TransparentLabel*>(widget)) label->setText(text);
}

void IdleLockWindow::setControlVisible(const QString& name, bool visible) {
  if (QWidget* widget = control(name)) widget->setVisible(visible);
}

void IdleLockWindow::setMasked(const QString& name) {
  auto* edit = qobject_cast<QLineEdit*>(control(name));
  if (!edit) return;
  edit->setEchoMode(QLineEdit::Password);
  if (!edit->styleSheet().contains(QStringLiteral("lineedit-password-character"))) {
    edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));  // "*"
  }
}

// Window flags change in place on a shown window (QWidget::setWindowFlags would hide and
// re-create it): the widget records them, its window hands them to the window system.
//
// The cover's caret does not blink: each blink would wake the program twice a second, for
// as long as the cover is up (the toolkit's flash time is the program's; it comes back when
// the window goes).
void IdleLockWindow::removeFrame() {
  if (savedFlashTime_ < 0) {
    savedFlashTime_ = QGuiApplication::styleHints()->cursorFlashTime();
    QGuiApplication::styleHints()->setCursorFlashTime(0);
  }
  const Qt::WindowFlags flags = windowFlags() | Qt::FramelessWindowHint;
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  if (QWindow* handle = windowHandle()) {
    overrideWindowFlags(flags);
    handle->setFlags(flags);
  } else {
    setWindowFlags(flags);
  }
}

bool IdleLockWindow::frameless() const { return windowFlags().testFlag(Qt::FramelessWindowHint); }

void IdleLockWindow::setTopmost() { placement_.setAlwaysOnTop(*this, true); }

bool IdleLockWindow::topmost() const { return windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

void IdleLockWindow::startTimer(int periodMs) {
  if (timer_) timer_->start(periodMs);
}

bool IdleLockWindow::timerRunning() const { return timer_ && timer_->isActive(); }

int IdleLockWindow::timerPeriod() const { return timer_ && timer_->isActive() ? timer_->interval() : 0; }

void IdleLockWindow::raiseCreated() { handlers_.windowCreated(); }

void IdleLockWindow::showCentred() {
  placement_.showCentred(*this, kOuter);
  centred_ = true;
}

void IdleLockWindow::bringForward() {
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

QPoint IdleLockWindow::centredPosition() const {
  const platform::WindowPlacement::Point at = placement_.centredPosition(*this, kOuter);
  return {at.x, at.y};
}

void IdleLockWindow::centre() { placement_.centre(*this, kOuter); }

// The cover answers a move, a resize or a change of the stacking order at once, not only on
// its next tick; the dialog is not movable and goes back to the centre.
void IdleLockWindow::placementChanged() {
  if (timerRunning()) {
    if (keeping_) return;
    keeping_ = true;
    handlers_.keepInFront();
    keeping_ = false;
  } else if (centred_ && !frameless() && isVisible() && pos() != centredPosition()) {
    if (centreQueued_) return;
    centreQueued_ = true;
    QTimer::singleShot(0, this, [this] {
      centreQueued_ = false;
      if (!frameless() && !timerRunning()) centre();
    });
  }
}

void IdleLockWindow::stackingChanged() {
  if (timerRunning()) placementChanged();
}

void IdleLockWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  placementChanged();
}

void IdleLockWindow::resizeEvent(QResizeEvent* event) {
  background_.resize(size());
  QWidget::resizeEvent(event);
  placementChanged();
}

void IdleLockWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && !isActiveWindow() && timerRunning()) placementChanged();
}

void IdleLockWindow::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  background_.paint(painter, event->rect(), size());
}

void IdleLockWindow::closeEvent(QCloseEvent* event) {
  // Alt+F4 and the window manager's close are refused in every state; the idle lock
  // destroys the window itself.
  event->ignore();
}

}  // namespace qelvo::ui
