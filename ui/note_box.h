#pragma once
// The notepad's edit box. A line of the note, however long, stays quick to open and to edit:
// the box keeps a long line as several paragraphs ("pieces") of at most a few thousand
// characters, each after the first marked as the continuation of the one before, because the
// toolkit lays a paragraph out whole on every change to it (a line of a megabyte took tens of
// seconds a key). The pieces are the box's own affair: text() and what is copied, cut or
// dragged out of the box give the lines as they were typed. The selection is hidden while the
// box has no focus, also under a program-wide style sheet.

#include <QPlainTextEdit>
#include <QString>

class QMimeData;

namespace qelvo::ui {

class NoteBox : public QPlainTextEdit {
  Q_OBJECT

 public:
  // A piece is cut at about this many characters, at a blank where one lies near; one that
  // has grown beyond twice that by editing is cut again.
  static constexpr int kPieceLength = 4096;

  explicit NoteBox(QWidget* parent = nullptr);

  // The whole text, line breaks as "\n".
  QString text() const;
  // Replaces the whole text; the undo history starts afresh.
  void setText(const QString& text);
  // How many paragraphs the box holds for the text (for tests and the bench).
  int pieces() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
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
};

}  // namespace qelvo::ui
