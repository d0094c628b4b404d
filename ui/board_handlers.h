#pragma once
// What the main window's controls ask for. The window routes each bound event of its
// layout here; the shell implements it by calling the subsystems. No Qt types. Every handler
// is pure virtual: a control bound in the layout cannot be left without its handler.

#include "ui/main_window_layout.h"

namespace qelvo::ui {

class BoardHandlers {
 public:
  virtual ~BoardHandlers() = default;
  virtual void windowCreated() = 0;                         // the window and all its controls exist
  virtual void playEffect(int asset, bool loop) = 0;        // effect label
  virtual void stopAll() = 0;                               // stop label
  virtual void selectCategory(main_layout::Page page) = 0;  // category label
  virtual void toggleTopmost() = 0;                         // 置顶
  virtual void hideWindow() = 0;                            // 隐藏
  virtual void exitProgram() = 0;                           // 退出
  virtual void knobPressed(const MouseArgs& args) = 0;      // 音量拖动
  virtual void knobMoved(const MouseArgs& args) = 0;
  virtual void knobReleased(const MouseArgs& args) = 0;
  virtual void detectSoundCard() = 0;    // 声卡检测
  virtual void confirmSoundCard() = 0;   // 声卡确定
  virtual void openIdleLock() = 0;       // 挂机工具1 (on press)
  virtual void openNotepad() = 0;        // 记事本1
  virtual void startRecorder() = 0;      // 录音软件1
  virtual void openLink(int which) = 0;  // 1 = 广告1, 2 = 广告2
};

}  // namespace qelvo::ui
