#include "shell/window_frame.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#include "ui/main_window.h"

namespace qelvo::shell {
namespace {

QString qs(const char* utf8) { return QString::fromUtf8(utf8); }

// A window the user can see that keeps the program running (pop-ups, tooltips and the tray's
// own windows do not count).
bool keepsProgramAlive(const QWidget* w) {
  if (!w->isWindow() || !w->isVisible()) return false;
  const Qt::WindowType type = w->windowType();
  return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool || type == Qt::Sheet;
}

}  // namespace

WindowFrame::WindowFrame(QWidget* window, platform::WindowPlacement& placement, platform::WindowManager* windowManager,
                         QObject* parent)
    : QObject(parent), window_(window), placement_(placement), windowManager_(windowManager) {
  QApplication::setQuitOnLastWindowClosed(false);
  trayHostRuns_ = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
  if (windowManager_ && window_) {
    // The native window is made now, unmapped, so the window manager sees the request when
    // the window first maps.
    windowManager_->askForToolWindow(window_->winId());
    windowManager_->setStateHandler([this](platform::WindowManager::WindowId changed) {
      // Told from inside the window system's event handling: look once that is done.
      QMetaObject::invokeMethod(
          this, [this, changed] { followOutsideChange(changed); }, Qt::QueuedConnection);
    });
  }

  menu_ = std::make_unique<QMenu>();
  menu_->setObjectName(qs("托盘菜单"));
  QAction* show = menu_->addAction(qs("显示程序"));
  show->setObjectName(qs("显示程序"));
  QAction* exit = menu_->addAction(qs("退出程序"));
  exit->setObjectName(qs("退出程序"));
  connect(show, &QAction::triggered, this, &WindowFrame::showWindow);
  connect(exit, &QAction::triggered, this, &WindowFrame::requestDestroy);
}

WindowFrame::~WindowFrame() {
  if (watching_) qApp->removeEventFilter(this);
  if (windowManager_) windowManager_->setStateHandler({});
  if (trayHost_) trayHost_->setChangeHandler({});
}

void WindowFrame::watchTrayHost(platform::TrayHost& host) {
  if (trayHost_) trayHost_->setChangeHandler({});
  trayHost_ = &host;
  trayHostRuns_ = [&host] { return host.present(); };
  // Told from inside the window system's event handling: look once that is done.
  host.setChangeHandler([this] { QMetaObject::invokeMethod(this, &WindowFrame::checkTrayHost, Qt::QueuedConnection); });
}

void WindowFrame::installTrayIcon(const std::string& tooltip) {
  const QIcon icon = window_ ? window_->windowIcon() : QIcon();
  if (icon.isNull()) return;  // no image, no tray entry
  if (!tray_) {
    tray_ = std::make_unique<QSystemTrayIcon>();
    connect(tray_.get(), &QSystemTrayIcon::activated, this, &WindowFrame::onTrayActivated);
  }
  tray_->setIcon(icon);
  tray_->setToolTip(QString::fromStdString(tooltip));
  tray_->show();
}

bool WindowFrame::trayIconShown() const { return tray_ && tray_->isVisible() && trayHostRuns_(); }

void WindowFrame::checkTrayHost() {
  // Hidden, the window can only come back through the tray: with the host gone, it comes back
  // now. (A host that starts later docks the icon by itself.)
  if (!destroyed_ && tray_ && window_ && window_->isHidden() && !trayHostRuns_()) showWindow();
}

QAction* WindowFrame::addTraySwitch(const QString& objectName, const QString& text) {
  auto* item = new QAction(text, menu_.get());
  item->setObjectName(objectName);
  item->setCheckable(true);
  if (!separator_) separator_ = menu_->insertSeparator(menu_->actions().value(0));
  menu_->insertAction(separator_, item);
  return item;
}

void WindowFrame::setOpacity(int alpha) {
  if (!window_) return;
  window_->setWindowOpacity(std::clamp(alpha, 0, 255) / 255.0);
}

std::optional<bool> WindowFrame::managerAbove() const {
  if (!windowManager_ || !window_ || !window_->isVisible() || !window_->internalWinId()) return std::nullopt;
  return windowManager_->isAbove(window_->internalWinId());
}

void WindowFrame::toggleTopmost() {
  if (!window_ || destroyed_) return;
  // The state the window manager keeps, which another program may have changed; where it
  // cannot be read, the state this frame last set.
  applyTopmost(!managerAbove().value_or(topmost_));
}

void WindowFrame::applyTopmost(bool on) {
  topmost_ = on;
  // In place, without re-creating, moving or re-focusing the window; a window re-created after
  // hiding starts in this state. The toolkit tells the window manager only when its own record
  // changes, so the live window is told here as well.
  placement_.setAlwaysOnTop(*window_, on);
  if (windowManager_ && window_->windowHandle() && window_->isVisible())
    windowManager_->setAbove(window_->internalWinId(), on);
  showTick(on);
}

// The window manager changed a window's states (through 置顶, its own menu or another
// program): the "√" follows the on-top state of the board's window while it is on screen.
void WindowFrame::followOutsideChange(platform::WindowManager::WindowId window) {
  if (!window_ || destroyed_ || window != window_->internalWinId()) return;
  const std::optional<bool> above = managerAbove();
  if (!above || *above == topmost_) return;
  topmost_ = *above;
  showTick(topmost_);
}

void WindowFrame::showTick(bool on) {
  if (QWidget* tick = window_->findChild<QWidget*>(ui::objectName(ui::main_layout::kTopmostTick))) tick->setVisible(on);
}

void WindowFrame::hideWindow() {
  if (!window_ || destroyed_ || !trayIconShown()) return;
  // Qt re-creates the native window when it is shown again; it keeps the state Qt records.
  if (const std::optional<bool> above = managerAbove();
      above && *above != window_->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
    applyTopmost(*above);
  }
  window_->hide();
}

void WindowFrame::showWindow() {
  if (!window_ || destroyed_) return;
  // Qt still counts a minimised window as visible, so a plain show would leave it minimised.
  window_->showNormal();
  bringToFront();
}

void WindowFrame::bringToFront() {
  window_->raise();
  window_->activateWindow();
}

void WindowFrame::requestDestroy() {
  QMetaObject::invokeMethod(this, &WindowFrame::destroyWindow, Qt::QueuedConnection);
}

void WindowFrame::trayEvent(TrayEvent event) {
  if (destroyed_) return;
  switch (event) {
    case TrayEvent::DoubleClick: showWindow(); break;
    case TrayEvent::RightClick:
      // A board on screen comes to the front before its menu opens.
      if (window_ && window_->isVisible() && !window_->isMinimized()) bringToFront();
      menu_->popup(trayMenuPosition(QCursor::pos()));
      break;
    case TrayEvent::LeftClick: break;  // a single click does nothing
  }
}

void WindowFrame::onTrayActivated(QSystemTrayIcon::ActivationReason reason) {
  switch (reason) {
    case QSystemTrayIcon::Trigger: trayEvent(TrayEvent::LeftClick); break;
    case QSystemTrayIcon::DoubleClick: trayEvent(TrayEvent::DoubleClick); break;
    case QSystemTrayIcon::Context: trayEvent(TrayEvent::RightClick); break;
    default: break;
  }
}

void WindowFrame::destroyWindow() {
  if (destroyed_) return;
  destroyed_ = true;
  menu_->hide();
  if (tray_) {
    tray_->hide();
    tray_.reset();
  }
  if (window_) window_->hide();
  if (onDestroyed_) onDestroyed_();
  quitWhenNoWindowIsLeft();
}

void WindowFrame::quitWhenNoWindowIsLeft() {
  if (quitting_) return;
  const auto windows = QApplication::topLevelWidgets();
  const bool anyLeft = std::any_of(windows.begin(), windows.end(),
                                   [this](const QWidget* w) { return w != window_ && keepsProgramAlive(w); });
  if (!anyLeft) {
    quitting_ = true;
    if (watching_) {
      qApp->removeEventFilter(this);
      watching_ = false;
    }
    if (quit_)
      quit_();
    else
      QCoreApplication::quit();
    return;
  }
  // Another window of the program (the notepad, say) is still open: end when it goes.
  if (!watching_) {
    qApp->installEventFilter(this);
    watching_ = true;
  }
}

bool WindowFrame::eventFilter(QObject* watched, QEvent* event) {
  if (destroyed_ && (event->type() == QEvent::Hide || event->type() == QEvent::Close)) {
    if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
      QTimer::singleShot(0, this, &WindowFrame::quitWhenNoWindowIsLeft);
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace qelvo::shell
