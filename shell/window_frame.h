#pragma once
// How the main window behaves as a frame: tray icon and tray menu, always on top, hiding and
// showing, translucency, and ending the program with the window.

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>

#include "shell/startup.h"

class QAction;
class QMenu;
class QWidget;

namespace qelvo::shell {

// The tray icon's events, numbered as the tray reports them to the board.
enum class TrayEvent : int { LeftClick = 1, DoubleClick = 2, RightClick = 3 };

class WindowFrame : public QObject, public StartupFrame {
  Q_OBJECT

 public:
  // The window's controls are found by object name (main_layout::kTopmostTick). The application no longer
  // quits when its last window is hidden: the board quits when its window is destroyed and no
  // other window of the program is open.
  explicit WindowFrame(QWidget* window, QObject* parent = nullptr);
  ~WindowFrame() override;

  void installTrayIcon(const std::string& tooltip) override;
  void setOpacity(int alpha) override;

  void toggleTopmost();  // 置顶
  bool isTopmost() const { return topmost_; }
  void hideWindow();     // 隐藏
  void showWindow();     // tray double-click, 显示程序
  // 退出, 退出程序: the window goes after the current handler has returned.
  void requestDestroy();
  bool destroyed() const { return destroyed_; }

  // Runs once the window is gone, before the program ends (e.g. to silence the player).
  void setOnDestroyed(std::function<void()> callback) { onDestroyed_ = std::move(callback); }
  // How the program is ended once no window is left (QCoreApplication::quit by default).
  void setQuit(std::function<void()> quit) { quit_ = std::move(quit); }

  // What a tray event does: a double-click shows the window, a right click opens 托盘菜单.
  void trayEvent(TrayEvent event);
  // Where 托盘菜单 pops up for a pointer position: 5 px left of and above it.
  static QPoint trayMenuPosition(QPoint pointer) { return pointer - QPoint(5, 5); }

  // A checkable item of 托盘菜单 above its own two, set off from them by a separator.
  QAction* addTraySwitch(const QString& objectName, const QString& text);

  QSystemTrayIcon* trayIcon() const { return tray_.get(); }
  QMenu* trayMenu() const { return menu_.get(); }

 private:
  void onTrayActivated(QSystemTrayIcon::ActivationReason reason);
  void destroyWindow();
  void quitWhenNoWindowIsLeft();
  bool eventFilter(QObject* watched, QEvent* event) override;

  QPointer<QWidget> window_;
  std::unique_ptr<QSystemTrayIcon> tray_;
  std::unique_ptr<QMenu> menu_;
  QAction* separator_ = nullptr;  // between the switches and the two items
  bool topmost_ = false;
  bool destroyed_ = false;
  bool watching_ = false;
  bool quitting_ = false;
  std::function<void()> onDestroyed_;
  std::function<void()> quit_;
};

}  // namespace qelvo::shell
