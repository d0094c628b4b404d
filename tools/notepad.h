#pragma once
// The notepad: 记事本1 opens one notepad window, whose text lives in the settings (section
// "记事本", key "内容") between openings. Loaded when the window is created, saved when it
// goes, and also shortly after each edit, so a crash or a killed session loses at most the
// last second of typing.

#include <QObject>
#include <QPointer>
#include <QTimer>

#include "platform/window_placement.h"
#include "settings/settings_store.h"
#include "ui/notepad_window.h"

namespace qelvo::tools {

class Notepad : public QObject, public ui::NotepadHandlers {
  Q_OBJECT

 public:
  // The longest an edit stays unsaved while the window is open.
  static constexpr int kSaveDelayMs = 1000;

  Notepad(settings::Store& settings, platform::WindowPlacement& placement, QObject* parent = nullptr);
  ~Notepad() override;  // an open notepad window goes, and is saved

  // 记事本1: creates the window, or brings the open one back without reloading it.
  void open();
  // Stores the open window's text now (the session is ending).
  void saveNow();

  ui::NotepadWindow* window() const { return window_; }

  void loadNote(ui::NotepadWindow& window) override;
  void saveNote(ui::NotepadWindow& window) override;

 private:
  settings::Store& settings_;
  platform::WindowPlacement& placement_;
  QPointer<ui::NotepadWindow> window_;
  QTimer saveTimer_;
};

}  // namespace qelvo::tools
