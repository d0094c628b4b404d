#pragma once
// The idle-lock window, built from its layout table: a small fixed dialog with a caption, on
// white with the lock picture, that the idle lock can turn into a frameless cover. Close
// requests are refused; the window goes only when its owner destroys it.

#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

#include "platform/window_placement.h"
#include "ui/idle_lock_handlers.h"
#include "ui/idle_lock_layout.h"
#include "ui/pictures.h"
#include "ui/window_background.h"
#include "ui/window_kit.h"

class QTimer;

namespace qelvo::ui {

class IdleLockWindow : public QWidget {
  Q_OBJECT

 public:
  IdleLockWindow(IdleLockHandlers& handlers, platform::WindowPlacement& placement, QWidget* parent = nullptr);
  ~IdleLockWindow() override;

  QWidget* control(const QString& name) const;  // by object name, nullptr if none
  QString text(const QString& name) const;      // of an entry, label or button
  void setText(const QString& name, const QString& text);
  void setControlVisible(const QString& name, bool visible);
  void setMasked(const QString& name);  // the entry shows "*" for each character

  // Takes away caption and frame, and lets the window take any size; the caret stops
  // blinking until the window goes.
  void removeFrame();
  bool frameless() const;
  void setTopmost();
  bool topmost() const;

  void startTimer(int periodMs);  // 时钟1
  bool timerRunning() const;
  int timerPeriod() const;

  // Bindings of the table that found no control, event or handler (none, in a sound build).
  const QStringList& unresolvedBindings() const { return unresolved_; }

  // Raises the window's created event (every control exists).
  void raiseCreated();
  // Shows the window centred on its screen, sized so that its frame makes the designed
  // outer size once the window manager reports it.
  void showCentred();
  // A minimised window is restored, a shown one activated.
  void bringForward();
  // The stacking order of the screen's windows changed: while 时钟1 runs, the window asks
  // to keep in front at once.
  void stackingChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void buildControls();
  void bindEvents();
  QPoint centredPosition() const;
  void centre();
  void placementChanged();

  IdleLockHandlers& handlers_;
  platform::WindowPlacement& placement_;
  Controls controls_;
  QStringList unresolved_;
  QTimer* timer_ = nullptr;
  WindowBackground background_{[picture = pictures::lockBackground()] { return picture; },
                               idle_lock_layout::kBackgroundColour};
  bool keeping_ = false;
  bool centreQueued_ = false;
  bool centred_ = false;
  int savedFlashTime_ = -1;  // the flash time before the cover stopped the caret, or -1
};

}  // namespace qelvo::ui
