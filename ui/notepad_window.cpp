/*
 * Passes the window's creation, close request and destruction to the handlers through
 * raiseEvent(), which looks each event up in the bindings table. The constructor does not load the
 * note; raiseCreated() does that once the edit box exists. destroying_ keeps a note stored by the
 * close box from being saved again in the destructor, and settingText_ keeps text put in by the
 * program from being reported as edited().
 */
#include "ui/notepad_window.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QTextDocument>
#include <algorithm>

#include "ui/board_look.h"
#include "ui/cursors.h"
#include "ui/note_box.h"
#include "ui/notepad_window_layout.h"
#include "ui/pictures.h"

namespace qelvo::ui {
namespace {

QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Normal caption, system menu with close box, minimise box; the fixed size removes maximise.
constexpr auto kFrameFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                             Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

const ControlSpec& noteBoxSpec() {
  const auto specs = notepad_layout::controls();
  // The found entry is dereferenced directly, so the table must keep one named kNoteBox. The
  // reference outlives the local span because the table is static.
  return *std::find_if(specs.begin(), specs.end(),
                       [](const ControlSpec& s) { return s.name == notepad_layout::kNoteBox; });
}

}  // namespace

NotepadWindow::NotepadWindow(NotepadHandlers& handlers, platform::WindowPlacement& placement)
    : QWidget(nullptr, kFrameFlags), handlers_(handlers), placement_(placement) {
  setObjectName(QStringLiteral("记事本窗口"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(qs(notepad_layout::kTitle));
  setWindowIcon(pictures::programIcon());
  setCursor(cursorFor(CursorKind::Arrow));
  // Must come before buildControls(), whose fitNoteBox() reads width() and height().
  setFixedSize(notepad_layout::kDefaultClientWidth, notepad_layout::kDefaultClientHeight);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Button));  // the button face
  setPalette(palette);
  setAutoFillBackground(true);
  buildControls();
}

// Saves when the window is deleted without a stored close; after one, destroying_ is set and
// raiseEvent() returns at once. The handlers must therefore outlive the window.
NotepadWindow::~NotepadWindow() {
  // The controls are still there: they go after this body.
  raiseEvent(notepad_layout::WindowEvent::AboutToBeDestroyed);
}

void NotepadWindow::buildControls() {
  const Controls controls = ui::buildControls(*this, notepad_layout::controls(), boardLook());
  noteBox_ = controls.find<NoteBox>(notepad_layout::kNoteBox);
  fitNoteBox();
  connect(noteBox_, &QPlainTextEdit::textChanged, this, [this] {
    if (!settingText_) emit edited();
  });
}

bool NotepadWindow::raiseEvent(notepad_layout::WindowEvent event) {
  if (event == notepad_layout::WindowEvent::AboutToBeDestroyed) {
    if (destroying_) return true;  // once, whether by the close box or by the program
    destroying_ = true;
  }
  bool goOn = true;
  for (const notepad_layout::WindowBinding& binding : notepad_layout::bindings()) {
    if (binding.event != event) continue;
    switch (binding.action) {
      case notepad_layout::NotepadAction::Load: handlers_.loadNote(*this); break;
      // The handler stands left of && so that it runs even when an earlier binding has already
      // returned false.
      case notepad_layout::NotepadAction::StoreOrKeepOpen: goOn = handlers_.storeBeforeClosing(*this) && goOn; break;
      case notepad_layout::NotepadAction::Save: handlers_.saveNote(*this); break;
    }
  }
  return goOn;
}

QString NotepadWindow::text() const { return noteBox_->text(); }

void NotepadWindow::setText(const QString& text) {
  settingText_ = true;
  noteBox_->setText(text);
  settingText_ = false;
}

void NotepadWindow::adoptDocument(std::unique_ptr<QTextDocument> document) {
  settingText_ = true;
  noteBox_->adopt(std::move(document));
  settingText_ = false;
  // Held input goes in after settingText_ is cleared, so that it is reported as edited().
  noteBox_->putHeldInput();
}

void NotepadWindow::setOpacity(int alpha) { setWindowOpacity(std::clamp(alpha, 0, 255) / 255.0); }

void NotepadWindow::raiseCreated() { raiseEvent(notepad_layout::WindowEvent::Created); }

void NotepadWindow::showCentred() {
  placement_.keepOffTaskbar(*this);
  placement_.showCentred(*this, {notepad_layout::kOuterWidth, notepad_layout::kOuterHeight});
  activateWindow();
  noteBox_->setFocus();
}

void NotepadWindow::bringToFront() {
  if (isMinimized()) {
    showNormal();
  } else {
    show();
  }
  QWidget::raise();
  activateWindow();
}

void NotepadWindow::closeStored() {
  // Set before close(), so that closeEvent() skips the close request and the destructor skips the
  // save; the text must be stored by now.
  destroying_ = true;
  close();
}

void NotepadWindow::closeEvent(QCloseEvent* event) {
  // A refusal leaves destroying_ false, so the next close request asks the handler again.
  // Accepting the event deletes the window, through WA_DeleteOnClose.
  if (!destroying_ && !raiseEvent(notepad_layout::WindowEvent::CloseRequested)) {
    event->ignore();
    return;
  }
  // Stored: the window goes once the event has been handled, without storing again.
  destroying_ = true;
  event->accept();
}

// The edit box keeps its laid-out place, and grows with a client area larger than it so its
// border stays out of sight.
void NotepadWindow::fitNoteBox() {
  const Rect r = noteBoxSpec().rect;
  // With the table's {-1, -1, 505, 321} and a client area of 506 by 319, the width is max(505, 506
  // + 1 + 1) = 508 and the height max(321, 319 + 1 + 1) = 321, one pixel past the client area on
  // each side.
  noteBox_->setGeometry(r.left, r.top, std::max(r.width, width() - r.left + 1),
                        std::max(r.height, height() - r.top + 1));
}

void NotepadWindow::resizeEvent(QResizeEvent* event) {
  fitNoteBox();
  QWidget::resizeEvent(event);
}

// A press on the window's own client area drags the window.
void NotepadWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    dragging_ = true;
    // Keeps the pointer's distance from the window's corner: pressed at (150, 130) with the window
    // at (100, 100) it is (50, 30), so a pointer at (170, 130) moves the window to (120, 100).
    grabOffset_ = event->globalPosition().toPoint() - pos();
  }
  QWidget::mousePressEvent(event);
}

void NotepadWindow::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_ && (event->buttons() & Qt::LeftButton)) move(event->globalPosition().toPoint() - grabOffset_);
  QWidget::mouseMoveEvent(event);
}

void NotepadWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) dragging_ = false;
  QWidget::mouseReleaseEvent(event);
}

}  // namespace qelvo::ui
