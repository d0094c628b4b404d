#pragma once
// What the main window's controls ask for. The window routes each bound event of its
// layout here; the shell implements it by calling the subsystems. No Qt types.

namespace qelvo::ui {

// Pointer position in the control's client coordinates and the key state (Ctrl 1, Shift 2, Alt 4).
struct MouseArgs {
  int x = 0;
  int y = 0;
  int keys = 0;
};

class BoardHandlers {
 public:
  virtual ~BoardHandlers() = default;
  virtual void windowCreated() {}                // the window and all its controls exist
  virtual void playEffect(int asset, bool loop) { (void)asset; (void)loop; }  // effect label
  virtual void stopAll() {}                      // stop label
  virtual void selectCategory(int page) { (void)page; }  // category label, pages 0 … 5
  virtual void toggleTopmost() {}                // 置顶
  virtual void hideWindow() {}                   // 隐藏
  virtual void exitProgram() {}                  // 退出
  virtual void knobPressed(const MouseArgs& args) { (void)args; }   // 音量拖动
  virtual void knobMoved(const MouseArgs& args) { (void)args; }
  virtual void knobReleased(const MouseArgs& args) { (void)args; }
  virtual void detectSoundCard() {}              // 声卡检测
  virtual void confirmSoundCard() {}             // 声卡确定
  virtual void openIdleLock() {}                 // 挂机工具1 (on press)
  virtual void openNotepad() {}                  // 记事本1
  virtual void startRecorder() {}                // 录音软件1
  virtual void openLink(int which) { (void)which; }  // 1 = 广告1, 2 = 广告2
};

}  // namespace qelvo::ui
