#pragma once
// The notepad: 记事本1 opens one notepad window, whose text lives in the settings (section
// "记事本", key "内容") between openings. Loaded when the window is created, stored when it
// goes, and also shortly after each edit, so a crash or a killed session loses at most the
// last second of typing. A close that cannot store the text tells the host and leaves the
// window open with the text, so that it can be copied.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <optional>

#include "platform/message_box.h"
#include "platform/window_placement.h"
#include "settings/settings_store.h"
#include "ui/notepad_window.h"

namespace qelvo::tools {

inline constexpr const char* kNoteNotStoredTitle = "提示：";
inline constexpr const char* kNoteNotStoredText = "记事本内容保存失败，请先复制保存！";

class Notepad : public QObject, public ui::NotepadHandlers {
  Q_OBJECT

 public:
  // The longest an edit stays unsaved while the window is open.
  static constexpr int kSaveDelayMs = 1000;

  Notepad(settings::Store& settings, platform::WindowPlacement& placement, platform::MessageBox& messages,
          QObject* parent = nullptr);
  ~Notepad() override;  // an open notepad window goes, and is saved

  // 记事本1: creates the window, or brings the open one back without reloading it.
  void open();
  // Stores the open window's text now (the session is ending).
  void saveNow();

  ui::NotepadWindow* window() const { return window_; }

  void loadNote(ui::NotepadWindow& window) override;
  // Stores the text. When that fails, the host is told and the window stays open; a second
  // close of the same text, after the host was told, closes it all the same.
  bool storeBeforeClosing(ui::NotepadWindow& window) override;
  void saveNote(ui::NotepadWindow& window) override;

 private:
  bool store(ui::NotepadWindow& window);

  settings::Store& settings_;
  platform::WindowPlacement& placement_;
  platform::MessageBox& messages_;
  QPointer<ui::NotepadWindow> window_;
  QTimer saveTimer_;
  std::optional<QString> toldUnstored_;  // the text the host was told could not be stored
};

}  // namespace qelvo::tools
