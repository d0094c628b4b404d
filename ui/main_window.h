#pragma once
// The effect board's main window, built from its layout table: fixed frame, dark background
// picture, transparent labels in stacking order, the page container, and every bound event
// routed to the board's handlers.

#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>
#include <string_view>

#include "platform/window_placement.h"
#include "ui/board_handlers.h"
#include "ui/layout_types.h"
#include "ui/main_window_layout.h"
#include "ui/pictures.h"
#include "ui/window_background.h"
#include "ui/window_kit.h"

namespace qelvo::ui {

class PageContainer;
class TransparentLabel;

class MainWindow : public QWidget {
  Q_OBJECT

 public:
  MainWindow(BoardHandlers& handlers, platform::WindowPlacement& placement, QWidget* parent = nullptr);

  QWidget* control(const QString& name) const;                // by object name, nullptr if none
  QString caption(const QString& name) const;                 // caption of a transparent label
  void setCaption(const QString& name, const QString& text);  // repaints behind it
  void selectPage(int index);                                 // 0 … 5, shows exactly that page
  void selectPage(main_layout::Page page) { selectPage(static_cast<int>(page)); }
  int currentPage() const;
  int knobLeft() const;  // 音量拖动's left edge, client px
  void setKnobLeft(int left);

  // Bindings of the table that found no control, event or handler (none, in a sound build).
  const QStringList& unresolvedBindings() const { return unresolved_; }

  // Raises the window's created event (every control exists, page 0 is shown).
  void raiseCreated();
  // Shows the window centred on its screen; once the window manager reports the frame, the
  // client area is sized so that the outer size is the designed one, and `placed` runs.
  void showCentred(std::function<void()> placed = {});

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildControls();
  void bindEvents();
  void run(const BindingSpec& binding, const MouseArgs& args);

  BoardHandlers& handlers_;
  platform::WindowPlacement& placement_;
  PageContainer* pages_ = nullptr;
  Controls controls_;
  QStringList unresolved_;
  // The picture is decoded for each scale and not kept: the window holds only its scaled copy.
  WindowBackground background_{
      pictures::mainBackgroundSize(),
      [](QSize drawn) { return pictures::mainBackgroundScaled(drawn.width(), drawn.height()); },
      main_layout::kBackgroundColour};
};

}  // namespace qelvo::ui
