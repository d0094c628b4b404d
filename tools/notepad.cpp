#include "tools/notepad.h"

#include <QTextDocument>
#include <QThread>

#include <utility>

#include "tools/note_text.h"
#include "tools/tools_log.h"
#include "ui/notepad_window_layout.h"

namespace qelvo::tools {

Notepad::Notepad(settings::Store& settings, platform::WindowPlacement& placement, platform::MessageBox& messages,
                 QObject* parent)
    : Notepad(settings, placement, messages, std::make_unique<NoteThread>(), parent) {}

Notepad::Notepad(settings::Store& settings, platform::WindowPlacement& placement, platform::MessageBox& messages,
                 std::unique_ptr<NoteWorker> worker, QObject* parent)
    : QObject(parent), settings_(settings), placement_(placement), messages_(messages), worker_(std::move(worker)) {
  saveTimer_.setSingleShot(true);
  saveTimer_.setInterval(kSaveDelayMs);
  connect(&saveTimer_, &QTimer::timeout, this, [this] {
    if (window_) storeInBackground(*window_);
  });
}

Notepad::~Notepad() {
  delete window_.data();
  worker_->finish();
}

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

// The window shows at once; the worker reads the note and builds its document, which the
// window then takes over (after a store still on the way: the worker keeps the order).
void Notepad::loadNote(ui::NotepadWindow& window) {
  window.setOpacity(ui::notepad_layout::kOpacity);
  window.noteBox()->holdInput();
  auto loading = std::make_shared<Loading>();
  loading_ = loading;
  const QFont font = window.noteBox()->font();
  const QTextOption option = window.noteBox()->document()->defaultTextOption();
  worker_->post([this, loading, font, option] {
    const std::string stored = settings_.get(settings::keys::kNote);
    std::unique_ptr<QTextDocument> document =
        ui::NoteBox::documentFor(QString::fromStdString(editNote(stored)), font, option);
    document->moveToThread(nullptr);  // the window's thread takes it
    {
      const std::lock_guard lock(loading->mutex);
      loading->document = std::move(document);
    }
    QMetaObject::invokeMethod(
        this, [this, loading] { finishLoading(loading); }, Qt::QueuedConnection);
  });
}

void Notepad::finishLoading(const std::shared_ptr<Loading>& loading) {
  if (loading != loading_) return;  // for a window gone meanwhile, or already in
  std::unique_ptr<QTextDocument> document;
  {
    const std::lock_guard lock(loading->mutex);
    document = std::move(loading->document);
  }
  if (!document) return;  // not built yet
  loading_.reset();
  document->moveToThread(thread());
  if (window_) window_->adoptDocument(std::move(document));
}

// What is stored next is the loaded note with what was typed meanwhile.
void Notepad::waitForNote() {
  if (!loading_) return;
  worker_->finish();
  finishLoading(loading_);
}

bool Notepad::storeText(const QString& text) {
  if (settings_.set(settings::keys::kNote, storedNote(text.toStdString()))) return true;
  qCInfo(lcTools, "记事本: the note could not be stored in the settings file");
  return false;
}

bool Notepad::store(ui::NotepadWindow& window) {
  saveTimer_.stop();
  if (loading_ && !window.noteBox()->hasHeldInput()) return true;  // the stored note is the window's
  waitForNote();
  worker_->finish();                 // a store on the way has an older text
  window.noteBox()->putHeldInput();  // typed after the close box
  return storeText(window.text());
}

// The autosave: a snapshot of the text is stored by the worker; a failure is only logged.
void Notepad::storeInBackground(ui::NotepadWindow& window) {
  saveTimer_.stop();
  if (loading_) return;  // nothing typed has gone in yet
  worker_->post([this, snapshot = window.noteBox()->snapshot()] { storeText(ui::NoteBox::textOf(snapshot)); });
}

// The close box: the worker stores a snapshot while the window stays, holding what is typed
// meanwhile; then the window goes, or stays with a warning (closeStored).
bool Notepad::storeBeforeClosing(ui::NotepadWindow& window) {
  saveTimer_.stop();
  if (closing_) return false;                                      // already on the way
  if (loading_ && !window.noteBox()->hasHeldInput()) return true;  // nothing typed: the stored note stays
  waitForNote();
  window.noteBox()->holdInput();
  closing_ = true;
  worker_->post([this, snapshot = window.noteBox()->snapshot()] {
    const QString text = ui::NoteBox::textOf(snapshot);
    const bool stored = storeText(text);
    QMetaObject::invokeMethod(
        this, [this, stored, text] { closeStored(stored, text); }, Qt::QueuedConnection);
  });
  return false;
}

void Notepad::closeStored(bool stored, const QString& text) {
  closing_ = false;
  if (!window_) return;
  ui::NoteBox& box = *window_->noteBox();
  if (!box.hasHeldInput()) {
    if (stored) {
      window_->closeStored();
      return;
    }
    if (toldUnstored_ == text) {
      qCInfo(lcTools, "记事本: closed again after the warning; the note was not stored");
      window_->closeStored();
      return;
    }
  }
  // Typed on after the close box: the window stays with it.
  box.putHeldInput();
  if (stored) return;
  toldUnstored_ = text;
  messages_.show(kNoteNotStoredText, kNoteNotStoredTitle);
}

void Notepad::saveNote(ui::NotepadWindow& window) { store(window); }

}  // namespace qelvo::tools
