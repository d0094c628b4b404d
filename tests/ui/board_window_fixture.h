#pragma once
// A shown main window with recording handlers, and real clicks routed through the window.

#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "ui/board_handlers.h"
#include "ui/main_window.h"
#include "ui/transparent_label.h"

namespace qelvo::testing {

// Every handler call as text: "play 24 loop", "stop", "page 3", "idle-lock", …
class RecordingHandlers : public ui::BoardHandlers {
 public:
  std::vector<std::string> calls;
  ui::MainWindow* window = nullptr;  // when set, category labels switch its pages

  void windowCreated() override { calls.push_back("created"); }
  void playEffect(int asset, bool loop) override {
    calls.push_back("play " + std::to_string(asset) + (loop ? " loop" : " once"));
  }
  void stopAll() override { calls.push_back("stop"); }
  void selectCategory(ui::main_layout::Page page) override {
    calls.push_back("page " + std::to_string(static_cast<int>(page)));
    if (window) window->selectPage(page);
  }
  void toggleTopmost() override { calls.push_back("topmost"); }
  void hideWindow() override { calls.push_back("hide"); }
  void exitProgram() override { calls.push_back("exit"); }
  void knobPressed(const ui::MouseArgs& a) override { calls.push_back("knob press " + std::to_string(a.x)); }
  void knobMoved(const ui::MouseArgs& a) override { calls.push_back("knob move " + std::to_string(a.x)); }
  void knobReleased(const ui::MouseArgs& a) override { calls.push_back("knob release " + std::to_string(a.x)); }
  void detectSoundCard() override { calls.push_back("detect"); }
  void confirmSoundCard() override { calls.push_back("confirm"); }
  void openIdleLock() override { calls.push_back("idle-lock"); }
  void openNotepad() override { calls.push_back("notepad"); }
  void startRecorder() override { calls.push_back("recorder"); }
  void openLink(int which) override { calls.push_back("link " + std::to_string(which)); }
};

// Centre of a control's laid-out rectangle, in the window's client coordinates.
inline QPoint centreOf(const ui::MainWindow& window, const QString& name) {
  QWidget* widget = window.control(name);
  if (!widget) {
    ADD_FAILURE() << "no control " << name.toStdString();
    return {};
  }
  QRect rect = widget->rect();
  if (auto* label = qobject_cast<ui::TransparentLabel*>(widget)) rect = label->layoutRect().translated(-label->pos());
  return widget->mapTo(&window, rect.center());
}

// Press and release the left button at a point of the window: the window decides which
// control gets it, as it does for a real pointer.
inline void clickAt(ui::MainWindow& window, QPoint pos) {
  QTest::mousePress(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, pos);
  QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, pos);
  QCoreApplication::processEvents();
}

inline void showAndWait(QWidget& window) {
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
}

}  // namespace qelvo::testing
