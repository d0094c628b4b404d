#include "ui/note_box.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <vector>

namespace qelvo::ui {
namespace {

// Set on the block format of a piece that goes on the line of the piece before it.
constexpr int kContinues = QTextFormat::UserProperty + 1;
constexpr int kLongestPiece = 2 * NoteBox::kPieceLength;

bool continues(const QTextBlock& block) { return block.blockFormat().boolProperty(kContinues); }

QTextBlockFormat continuation() {
  QTextBlockFormat format;
  format.setProperty(kContinues, true);
  return format;
}

// Where to end the piece of `line` that starts at `start`: after a blank or a punctuation
// mark in the second half of a full piece where there is one, so that the lines wrap as they
// would, else at the full length; never between the two halves of a surrogate pair.
qsizetype cutAfter(QStringView line, qsizetype start) {
  const qsizetype full = start + NoteBox::kPieceLength;
  for (qsizetype i = full; i > start + NoteBox::kPieceLength / 2; --i) {
    const QChar c = line[i - 1];
    if (c.isSpace() || c.isPunct()) return i;
  }
  return line[full - 1].isHighSurrogate() ? full + 1 : full;
}

// Where `line` is cut into pieces (offsets of the pieces after the first).
std::vector<qsizetype> cuts(QStringView line) {
  std::vector<qsizetype> at;
  for (qsizetype start = 0; line.size() - start > NoteBox::kPieceLength;) {
    start = cutAfter(line, start);
    at.push_back(start);
  }
  return at;
}

// Line breaks as the document makes them: CR LF, CR, LF and the paragraph separator each
// end a line.
QString withLineFeeds(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return text;
}

}  // namespace

NoteBox::NoteBox(QWidget* parent) : QPlainTextEdit(parent) {
  connect(document(), &QTextDocument::contentsChange, this, &NoteBox::pieceChanged);
  hideSelection(true);
}

// Without the focus the box draws its selection in the palette's inactive colours, but a
// program-wide style sheet (the olive look) gives every state its selection colour: a sheet of
// the box's own, set while it has no focus, outweighs that.
void NoteBox::hideSelection(bool hidden) {
  setStyleSheet(hidden ? QStringLiteral("QPlainTextEdit { selection-background-color: %1; selection-color: %2; }")
                             .arg(palette().color(QPalette::Base).name(), palette().color(QPalette::Text).name())
                       : QString());
}

void NoteBox::focusInEvent(QFocusEvent* event) {
  hideSelection(false);
  QPlainTextEdit::focusInEvent(event);
}

void NoteBox::focusOutEvent(QFocusEvent* event) {
  // A context menu borrows the focus: its Copy still shows what it copies.
  if (event->reason() != Qt::PopupFocusReason) hideSelection(true);
  QPlainTextEdit::focusOutEvent(event);
}

QString NoteBox::text() const { return textOf(snapshot()); }

QString NoteBox::textBetween(int from, int to) const {
  QString out;
  out.reserve(to - from);
  const QTextBlock first = document()->findBlock(from);
  for (QTextBlock block = first; block.isValid() && block.position() <= to; block = block.next()) {
    if (block != first && !continues(block)) out += QLatin1Char('\n');
    const int start = std::max(from - block.position(), 0);
    const int end = std::min(to - block.position(), block.length() - 1);
    if (end > start) out += QStringView(block.text()).mid(start, end - start);
  }
  // A line break within a paragraph (Shift+Enter) is a line break of the note.
  out.replace(QChar::LineSeparator, QLatin1Char('\n'));
  return out;
}

int NoteBox::pieces() const { return document()->blockCount(); }

void NoteBox::setText(const QString& text) { adopt(documentFor(text, font(), document()->defaultTextOption())); }

std::unique_ptr<QTextDocument> NoteBox::documentFor(const QString& text, const QFont& font, const QTextOption& option) {
  const QString lines = withLineFeeds(text);
  // The laid-out text, a paragraph per piece, and the paragraphs that continue a line.
  QString laid;
  laid.reserve(lines.size() + lines.size() / kPieceLength + 1);
  std::vector<int> continuing;
  int block = 0;
  for (qsizetype start = 0; start <= lines.size();) {
    qsizetype end = lines.indexOf(QLatin1Char('\n'), start);
    if (end < 0) end = lines.size();
    const QStringView line = QStringView(lines).mid(start, end - start);
    if (start > 0) laid += QLatin1Char('\n');
    qsizetype from = 0;
    for (const qsizetype cut : cuts(line)) {
      laid += line.mid(from, cut - from);
      laid += QLatin1Char('\n');
      continuing.push_back(++block);
      from = cut;
    }
    laid += line.mid(from);
    ++block;
    start = end + 1;
  }
  // Without a layout: the box gives it its own, on its thread.
  auto document = std::make_unique<QTextDocument>();
  document->setDefaultFont(font);
  document->setDefaultTextOption(option);
  document->setUndoRedoEnabled(false);
  document->setPlainText(laid);
  QTextCursor cursor(document.get());
  cursor.beginEditBlock();
  for (const int number : continuing) {
    cursor.setPosition(document->findBlockByNumber(number).position());
    cursor.setBlockFormat(continuation());
  }
  cursor.endEditBlock();
  // Each paragraph's (empty) layout made here, so that the box only clears them.
  for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) b.layout();
  document->setUndoRedoEnabled(true);
  return document;
}

void NoteBox::holdInput() { holding_ = true; }

void NoteBox::adopt(std::unique_ptr<QTextDocument> document) {
  document->setParent(this);
  auto* layout = new QPlainTextDocumentLayout(document.get());
  layout->setPaintDevice(viewport());
  document->setDocumentLayout(layout);
  // The box's first document goes with the box's control; later ones are the box's.
  QTextDocument* old = this->document();
  const bool ours = old->parent() == this;
  cutting_ = true;
  setDocument(document.release());
  if (ours) delete old;
  connect(this->document(), &QTextDocument::contentsChange, this, &NoteBox::pieceChanged);
  cutting_ = false;
  moveCursor(QTextCursor::Start);
}

void NoteBox::putHeldInput() {
  holding_ = false;
  const std::vector<std::function<void()>> held = std::move(held_);
  held_.clear();
  for (const std::function<void()>& input : held) input();
}

NoteBox::Snapshot NoteBox::snapshot() const {
  const QTextDocument* doc = document();
  Snapshot s;
  s.raw = doc->toRawText();
  // The formats of continuing pieces are few: compare their numbers, not the formats.
  std::vector<int> marks;
  const QList<QTextFormat> formats = doc->allFormats();
  for (int i = 0; i < formats.size(); ++i) {
    if (formats[i].boolProperty(kContinues)) marks.push_back(i);
  }
  if (marks.empty()) return s;
  for (QTextBlock b = doc->begin().next(); b.isValid(); b = b.next()) {
    if (std::find(marks.begin(), marks.end(), b.blockFormatIndex()) != marks.end()) s.joins.push_back(b.position() - 1);
  }
  return s;
}

QString NoteBox::textOf(const Snapshot& snapshot) {
  QString out;
  out.reserve(snapshot.raw.size());
  qsizetype from = 0;
  for (const int join : snapshot.joins) {
    out += QStringView(snapshot.raw).mid(from, join - from);
    from = join + 1;
  }
  out += QStringView(snapshot.raw).mid(from);
  // A paragraph's end, and a line break within a paragraph (Shift+Enter), are line breaks
  // of the note.
  for (QChar& c : out) {
    if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = QLatin1Char('\n');
  }
  return out;
}

// A change by the host: pieces grown too long are cut again, pieces left empty go, once the
// change is done (both join the change's undo step).
void NoteBox::pieceChanged(int position, int, int added) {
  if (cutting_) return;
  const QTextBlock first = document()->findBlock(position);
  const QTextBlock last = document()->findBlock(position + added);
  bool untidy = false;
  for (QTextBlock b = first; b.isValid(); b = b.next()) {
    untidy = untidy || b.length() - 1 > kLongestPiece || (continues(b) && b.length() == 1);
    if (b == last || untidy) break;
  }
  if (!untidy) return;
  const int from = first.position();
  const int to = last.isValid() ? last.position() + last.length() : document()->characterCount();
  QMetaObject::invokeMethod(
      this, [this, from, to] { cutLongPieces(from, to); }, Qt::QueuedConnection);
}

void NoteBox::cutLongPieces(int from, int to) {
  QTextDocument* doc = document();
  from = std::clamp(from, 0, doc->characterCount() - 1);
  to = std::clamp(to, from, doc->characterCount() - 1);
  std::vector<QTextBlock> blocks;
  for (QTextBlock b = doc->findBlock(from); b.isValid() && b.position() <= to; b = b.next()) blocks.push_back(b);
  cutting_ = true;
  QTextCursor cursor(doc);
  cursor.joinPreviousEditBlock();
  // From the end, so that the positions of the blocks still to do stay as they were.
  for (auto b = blocks.rbegin(); b != blocks.rend(); ++b) {
    if (continues(*b) && b->length() == 1) {
      cursor.setPosition(b->position());
      cursor.deletePreviousChar();
      continue;
    }
    if (b->length() - 1 <= kLongestPiece) continue;
    const QString text = b->text();
    const std::vector<qsizetype> at = cuts(text);
    for (auto cut = at.rbegin(); cut != at.rend(); ++cut) {
      cursor.setPosition(b->position() + static_cast<int>(*cut));
      cursor.insertBlock(continuation());
    }
  }
  cursor.endEditBlock();
  cutting_ = false;
}

void NoteBox::keyPressEvent(QKeyEvent* event) {
  if (holding_) {
    held_.push_back(
        [this, held = std::shared_ptr<QEvent>(event->clone())] { keyPressEvent(static_cast<QKeyEvent*>(held.get())); });
    event->accept();
    return;
  }
  if (isReadOnly()) {
    QPlainTextEdit::keyPressEvent(event);
    return;
  }
  QTextCursor cursor = textCursor();
  const int key = event->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // A line break the host types is a line of its own, also within a piece that continues
    // a line.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    cursor.insertBlock(QTextBlockFormat());
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
    return;
  }
  // Between two pieces there is no character: Backspace and Delete reach the one beyond.
  if (!cursor.hasSelection() && event->modifiers() == Qt::NoModifier) {
    if (key == Qt::Key_Backspace) {
      while (cursor.atBlockStart() && continues(cursor.block())) cursor.movePosition(QTextCursor::PreviousCharacter);
      setTextCursor(cursor);
    } else if (key == Qt::Key_Delete) {
      while (cursor.atBlockEnd() && continues(cursor.block().next())) cursor.movePosition(QTextCursor::NextCharacter);
      setTextCursor(cursor);
    }
  }
  QPlainTextEdit::keyPressEvent(event);
}

QMimeData* NoteBox::createMimeDataFromSelection() const {
  const QTextCursor cursor = textCursor();
  auto* data = new QMimeData;
  data->setText(textBetween(cursor.selectionStart(), cursor.selectionEnd()));
  return data;
}

void NoteBox::inputMethodEvent(QInputMethodEvent* event) {
  if (holding_ && !event->commitString().isEmpty()) {
    held_.push_back([this, text = event->commitString()] { insertLines(text); });
    event->accept();
    return;
  }
  QPlainTextEdit::inputMethodEvent(event);
}

bool NoteBox::canInsertFromMimeData(const QMimeData* source) const { return source->hasText(); }

void NoteBox::insertFromMimeData(const QMimeData* source) {
  if (!source->hasText()) return;
  if (holding_) {
    held_.push_back([this, text = source->text()] { insertLines(text); });
    return;
  }
  insertLines(source->text());
}

// Pasted or dropped text: its lines go in as lines, each long one in pieces.
void NoteBox::insertLines(const QString& text) {
  const QString lines = withLineFeeds(text);
  QTextCursor cursor = textCursor();
  cursor.beginEditBlock();
  cursor.removeSelectedText();
  const int from = cursor.position();
  cutting_ = true;
  qsizetype start = 0;
  for (bool firstLine = true; start <= lines.size(); firstLine = false) {
    qsizetype end = lines.indexOf(QLatin1Char('\n'), start);
    if (end < 0) end = lines.size();
    const QStringView line = QStringView(lines).mid(start, end - start);
    if (!firstLine) cursor.insertBlock(QTextBlockFormat());
    qsizetype piece = 0;
    for (const qsizetype cut : cuts(line)) {
      cursor.insertText(line.mid(piece, cut - piece).toString());
      cursor.insertBlock(continuation());
      piece = cut;
    }
    cursor.insertText(line.mid(piece).toString());
    start = end + 1;
  }
  cutting_ = false;
  cursor.endEditBlock();
  // The text around the place it went in may make a piece too long.
  cutLongPieces(from, cursor.position());
  setTextCursor(cursor);
  ensureCursorVisible();
}

}  // namespace qelvo::ui
