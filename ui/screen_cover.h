#pragma once
// A plain cover of one more screen while the idle lock is on: a frameless white window over
// the whole screen, always on top, with the lock's no-entry cursor. It takes no focus and
// refuses close requests; the idle lock keeps it in place and destroys it.
#include <QWidget>

namespace qelvo::ui {

class ScreenCover : public QWidget {
  Q_OBJECT

 public:
  ScreenCover();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
};

}  // namespace qelvo::ui
