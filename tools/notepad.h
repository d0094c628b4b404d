#pragma once
// The notepad: 记事本1 opens one notepad window, whose text lives in the settings (section
// "记事本", key "内容") between openings. Loaded when the window is created, stored when it
// goes, and also shortly after each edit, so a crash or a killed session loses at most the
// last second of typing. A close that cannot store the text tells the host and leaves the
// window open with the text, so that it can be copied.
//
// A big note takes a while to read, to build and to store: that work is done by a worker
// (NoteWorker), so that the window shows at once and fills when the note is there (keys typed
// meanwhile go in after it) and the autosave stores a snapshot of the text while the host
// types on.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>
#include <mutex>
#include <optional>

#include "platform/message_box.h"
#include "platform/window_placement.h"
#include "settings/settings_store.h"
#include "tools/note_worker.h"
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
  Notepad(settings::Store& settings, platform::WindowPlacement& placement, platform::MessageBox& messages,
          std::unique_ptr<NoteWorker> worker, QObject* parent = nullptr);
  ~Notepad() override;  // an open notepad window goes, and is saved

  // 记事本1: creates the window, or brings the open one back without reloading it.
  void open();
  // Stores the open window's text now (the session is ending).
  void saveNow();

  ui::NotepadWindow* window() const { return window_; }
  // The open window waits for its note.
  bool loading() const { return loading_ != nullptr; }

  void loadNote(ui::NotepadWindow& window) override;
  // Stores the text, away from the window, which then goes. When that fails, the host is told
  // and the window stays open; a second close of the same text, after the host was told,
  // closes it all the same. What is typed meanwhile keeps the window open.
  bool storeBeforeClosing(ui::NotepadWindow& window) override;
  void saveNote(ui::NotepadWindow& window) override;

 private:
  // A note being read and built by the worker, for the window that asked for it.
  struct Loading {
    std::mutex mutex;
    std::unique_ptr<QTextDocument> document;  // once built
  };

  bool storeText(const QString& text);  // logs a failure
  bool store(ui::NotepadWindow& window);
  void storeInBackground(ui::NotepadWindow& window);
  void closeStored(bool stored, const QString& text);
  void finishLoading(const std::shared_ptr<Loading>& loading);
  void waitForNote();

  settings::Store& settings_;
  platform::WindowPlacement& placement_;
  platform::MessageBox& messages_;
  QPointer<ui::NotepadWindow> window_;
  QTimer saveTimer_;
  std::optional<QString> toldUnstored_;  // the text the host was told could not be stored
  std::shared_ptr<Loading> loading_;     // the open window's note, until it is in the window
  bool closing_ = false;                 // the close box's store is on the way
  std::unique_ptr<NoteWorker> worker_;   // last: it goes first, with what it still has to do
};

}  // namespace qelvo::tools
