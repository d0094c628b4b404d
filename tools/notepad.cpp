#include "tools/notepad.h"

#include "tools/note_text.h"
#include "tools/tools_log.h"
#include "ui/notepad_window_layout.h"

namespace qelvo::tools {

Notepad::Notepad(settings::Store& settings, platform::WindowPlacement& placement, platform::MessageBox& messages,
                 QObject* parent)
    : QObject(parent), settings_(settings), placement_(placement), messages_(messages) {
  saveTimer_.setSingleShot(true);
  saveTimer_.setInterval(kSaveDelayMs);
  connect(&saveTimer_, &QTimer::timeout, this, [this] {
    if (window_) saveNote(*window_);
  });
}

Notepad::~Notepad() { delete window_.data(); }

void Notepad::open() {
  if (window_) {
    window_->bringToFront();
    return;
  }
  auto* window = new ui::NotepadWindow(*this, placement_);
  window_ = window;
  toldUnstored_.reset();
  window->raiseCreated();
  // Started by the first edit after a save, not restarted by later ones: typing without a
  // pause is saved too.
  connect(window, &ui::NotepadWindow::edited, this, [this] {
    if (!saveTimer_.isActive()) saveTimer_.start();
  });
  window->showCentred();
}

void Notepad::saveNow() {
  if (window_) saveNote(*window_);
}

void Notepad::loadNote(ui::NotepadWindow& window) {
  window.setOpacity(ui::notepad_layout::kOpacity);
  const std::string stored = settings_.get(settings::keys::kNote);
  window.setText(QString::fromStdString(editNote(stored)));
}

bool Notepad::store(ui::NotepadWindow& window) {
  saveTimer_.stop();
  if (settings_.set(settings::keys::kNote, storedNote(window.text().toStdString()))) return true;
  qCInfo(lcTools, "记事本: the note could not be stored in the settings file");
  return false;
}

bool Notepad::storeBeforeClosing(ui::NotepadWindow& window) {
  if (store(window)) return true;
  const QString text = window.text();
  if (toldUnstored_ == text) {
    qCInfo(lcTools, "记事本: closed again after the warning; the note was not stored");
    return true;
  }
  toldUnstored_ = text;
  messages_.show(kNoteNotStoredText, kNoteNotStoredTitle);
  return false;
}

void Notepad::saveNote(ui::NotepadWindow& window) { store(window); }

}  // namespace qelvo::tools
