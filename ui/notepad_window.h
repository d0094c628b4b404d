#pragma once
// The notepad window, built from its layout table: a small fixed window whose client area is
// one multi-line edit box, 编辑框1. Its two events go to the notepad's handlers.

#include <QPoint>
#include <QWidget>

#include <memory>

#include "platform/window_placement.h"
#include "ui/note_box.h"
#include "ui/notepad_window_layout.h"

namespace qelvo::ui {

class NotepadWindow;

// What the notepad window's events ask for.
class NotepadHandlers {
 public:
  virtual ~NotepadHandlers() = default;
  virtual void loadNote(NotepadWindow& window) = 0;  // created: translucency and the saved note
  // The close box: stores the text; true closes the window now, false keeps it open (not
  // stored, or until the handler calls closeStored()).
  virtual bool storeBeforeClosing(NotepadWindow& window) = 0;
  virtual void saveNote(NotepadWindow& window) = 0;  // about to be destroyed: store the text
};

class NotepadWindow : public QWidget {
  Q_OBJECT

 public:
  // A window of its own (no parent) with the program's icon, closed by its close box once
  // its text is stored, and then deleted.
  NotepadWindow(NotepadHandlers& handlers, platform::WindowPlacement& placement);
  // Raises the about-to-be-destroyed event unless the close box has stored the text.
  ~NotepadWindow() override;

  QString text() const;               // the text of 编辑框1, line breaks as "\n"
  void setText(const QString& text);  // the whole text; does not count as an edit
  // The note's document, made by NoteBox::documentFor(), replaces the box's (not an edit); what
  // the host typed while the box held its input goes in after it (edits).
  void adoptDocument(std::unique_ptr<QTextDocument> document);
  void setOpacity(int alpha);  // constant alpha of the whole window, 0 … 255
  NoteBox* noteBox() const { return noteBox_; }

  // Raises the created event (编辑框1 exists).
  void raiseCreated();
  // Shows the window centred on its screen, without a taskbar entry, the edit box focused.
  void showCentred();
  // Restores a minimised window, otherwise brings it to the front.
  void bringToFront();
  // Closes the window whose text the close box has had stored, without storing it again.
  void closeStored();

 signals:
  void edited();  // the host changed the text

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void buildControls();
  bool raiseEvent(notepad_layout::WindowEvent event);  // false: a handler keeps the window open
  void fitNoteBox();

  NotepadHandlers& handlers_;
  platform::WindowPlacement& placement_;
  NoteBox* noteBox_ = nullptr;
  bool destroying_ = false;
  bool settingText_ = false;
  bool dragging_ = false;
  QPoint grabOffset_;
};

}  // namespace qelvo::ui
