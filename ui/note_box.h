#pragma once
// The notepad's edit box. A line of the note, however long, stays quick to open and to edit:
// the box keeps a long line as several paragraphs ("pieces") of at most a few thousand
// characters, each after the first marked as the continuation of the one before, because the
// toolkit lays a paragraph out whole on every change to it (a line of a megabyte took tens of
// seconds a key). The pieces are the box's own affair: text() and what is copied, cut or
// dragged out of the box give the lines as they were typed. The selection is hidden while the
// box has no focus, also under a program-wide style sheet.
//
// A big text is built into a document away from the GUI thread (documentFor) and handed to
// the box whole (adopt); keys typed while the box waits for it are held and go in after it.

#include <QFont>
#include <QPlainTextEdit>
#include <QString>
#include <QTextOption>

#include <functional>
#include <memory>
#include <vector>

class QMimeData;
class QTextDocument;

namespace qelvo::ui {

class NoteBox : public QPlainTextEdit {
  Q_OBJECT

 public:
  // A piece is cut at about this many characters, at a blank where one lies near; one that
  // has grown beyond twice that by editing is cut again.
  static constexpr int kPieceLength = 2048;

  explicit NoteBox(QWidget* parent = nullptr);

  // The whole text, line breaks as "\n".
  QString text() const;
  // Replaces the whole text; the undo history starts afresh.
  void setText(const QString& text);

  // The box's text as its document holds it, taken quickly, to be made the text elsewhere.
  struct Snapshot {
    QString raw;             // the document's characters, a paragraph separator between paragraphs
    std::vector<int> joins;  // where in `raw` a separator only ends a piece (ascending)
  };
  Snapshot snapshot() const;
  // The text of a snapshot, line breaks as "\n"; on any thread.
  static QString textOf(const Snapshot& snapshot);

  // A document holding `text` as the box keeps it, in `font` and wrapped by `option`; on any
  // thread (the document then belongs to that thread: move it before adopting it).
  static std::unique_ptr<QTextDocument> documentFor(const QString& text, const QFont& font, const QTextOption& option);
  // Replaces the box's document by one made by documentFor(), the cursor at its start.
  void adopt(std::unique_ptr<QTextDocument> document);
  // Until putHeldInput(): keys, typed text and pastes are held, not put in.
  void holdInput();
  bool holdsInput() const { return holding_; }
  bool hasHeldInput() const { return !held_.empty(); }
  // What was held goes in, in the order it came.
  void putHeldInput();
  // How many paragraphs the box holds for the text (for tests and the bench).
  int pieces() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  QMimeData* createMimeDataFromSelection() const override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  QString textBetween(int from, int to) const;
  void insertLines(const QString& text);
  void cutLongPieces(int from, int to);
  void pieceChanged(int position, int removed, int added);
  void hideSelection(bool hidden);

  bool cutting_ = false;
  bool holding_ = false;
  std::vector<std::function<void()>> held_;
};

}  // namespace qelvo::ui
