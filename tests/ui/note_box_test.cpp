// The notepad's edit box with long lines: whatever is set, typed, pasted, deleted or undone,
// the text comes back as it was typed, and no paragraph of the box grows long enough to make
// a key slow.
#include "ui/note_box.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTextDocument>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

namespace qelvo::testing {
namespace {

using ui::NoteBox;

int longestParagraph(const NoteBox& box) {
  int longest = 0;
  for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next()) longest = std::max(longest, b.length() - 1);
  return longest;
}

QString repeated(const QString& unit, int length) {
  QString out;
  while (out.size() < length) out += unit;
  out.truncate(length);
  return out;
}

void settle() {
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
}

class NoteBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box.resize(505, 321);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  }
  void expectShortParagraphs() { EXPECT_LE(longestParagraph(box), 2 * NoteBox::kPieceLength); }
  NoteBox box;
};

TEST_F(NoteBoxTest, TextComesBackAsSetInShortParagraphs) {
  const QString emoji = QString::fromUtf8("😀");  // a surrogate pair, never cut in two
  const struct {
    const char* what;
    QString text;
  } cases[] = {
      {"empty", QString()},
      {"short lines", QStringLiteral("第一行\n\n第三行 with words\n")},
      {"one long line without blanks", repeated(QStringLiteral("abcdefgh"), 300000)},
      {"one long line of words", repeated(QStringLiteral("主持词 嘉宾名单，words "), 200000)},
      {"surrogate pairs across every cut", repeated(emoji, 50001)},
      {"long and short lines", repeated(QStringLiteral("x"), 20000) + QStringLiteral("\nshort\n") +
                                   repeated(QStringLiteral("名"), 9000) + QStringLiteral("\n")},
      {"a line exactly one piece long", repeated(QStringLiteral("y"), NoteBox::kPieceLength)},
      {"a line one piece and one character long", repeated(QStringLiteral("y"), NoteBox::kPieceLength + 1)},
  };
  for (const auto& c : cases) {
    box.setText(c.text);
    EXPECT_TRUE(box.text() == c.text) << c.what << ": " << box.text().size() << " vs " << c.text.size();
    expectShortParagraphs();
    EXPECT_FALSE(box.document()->isUndoAvailable()) << c.what;
  }
  box.setText(repeated(QStringLiteral("z"), 100 * NoteBox::kPieceLength));
  EXPECT_GE(box.pieces(), 100);

  // CR LF and lone CRs become the line breaks the box shows.
  box.setText(QStringLiteral("a\r\nb\rc"));
  EXPECT_EQ(box.text(), QStringLiteral("a\nb\nc"));
}

TEST_F(NoteBoxTest, EditsAcrossPiecesKeepTheLineAsTyped) {
  QString line = repeated(QStringLiteral("abcdefghij"), 5 * NoteBox::kPieceLength);
  box.setText(line);
  ASSERT_GT(box.pieces(), 3);
  const int secondPiece = box.document()->findBlockByNumber(1).position();
  const int logical = secondPiece - 1;  // where the second piece begins in the line

  // Backspace at the start of a piece deletes the character before it.
  QTextCursor cursor = box.textCursor();
  cursor.setPosition(secondPiece);
  box.setTextCursor(cursor);
  QTest::keyClick(&box, Qt::Key_Backspace);
  line.remove(logical - 1, 1);
  EXPECT_TRUE(box.text() == line);
  // Delete at the end of a piece deletes the character after it.
  cursor = box.textCursor();
  cursor.setPosition(box.document()->findBlockByNumber(1).position() - 1);
  box.setTextCursor(cursor);
  QTest::keyClick(&box, Qt::Key_Delete);
  line.remove(logical - 1, 1);
  EXPECT_TRUE(box.text() == line);

  // Enter inside a piece that continues the line breaks the line there, and only there.
  cursor.setPosition(box.document()->findBlockByNumber(2).position() + 10);
  const int at = cursor.position() - 2;
  box.setTextCursor(cursor);
  QTest::keyClick(&box, Qt::Key_Return);
  line.insert(at, QLatin1Char('\n'));
  EXPECT_TRUE(box.text() == line);
  QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("新"));
  QApplication::sendEvent(&box, &typed);
  line.insert(at + 1, QStringLiteral("新"));
  EXPECT_TRUE(box.text() == line);

  // A selection across pieces, deleted, undone and redone.
  const QString before = box.text();
  cursor.setPosition(100);
  cursor.setPosition(box.document()->findBlockByNumber(3).position() + 5, QTextCursor::KeepAnchor);
  box.setTextCursor(cursor);
  QTest::keyClick(&box, Qt::Key_Delete);
  settle();
  const QString after = box.text();
  EXPECT_LT(after.size(), before.size());
  box.undo();
  settle();
  EXPECT_TRUE(box.text() == before);
  box.redo();
  settle();
  EXPECT_TRUE(box.text() == after);
  expectShortParagraphs();
}

TEST_F(NoteBoxTest, TypingAndPastingKeepParagraphsShortAndCopyGivesTheLine) {
  // A piece grown by an edit beyond twice its length is cut once the edit is done.
  const QString words = repeated(QStringLiteral("ab "), 2 * NoteBox::kPieceLength);
  box.setText(words);
  const int before = box.pieces();
  const QString grown = repeated(QStringLiteral("cc "), NoteBox::kPieceLength + 10);
  QTextCursor(box.document()).insertText(grown);
  box.moveCursor(QTextCursor::Start);
  for (const QString& key : {QStringLiteral("键"), QStringLiteral("k")}) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
    QApplication::sendEvent(&box, &press);
  }
  settle();
  expectShortParagraphs();
  EXPECT_GT(box.pieces(), before);
  const QString line = QStringLiteral("键k") + grown + words;
  EXPECT_TRUE(box.text() == line);

  // A megabyte line pasted into the middle of a line, and a few lines after it.
  const QString pasted = repeated(QStringLiteral("贴入的一行"), 200000) + QStringLiteral("\n下一行\n");
  QTextCursor cursor = box.textCursor();
  cursor.setPosition(10);
  box.setTextCursor(cursor);
  QApplication::clipboard()->setText(pasted);
  box.paste();
  settle();
  expectShortParagraphs();
  QString expected = line;
  expected.insert(10, pasted);
  EXPECT_TRUE(box.text() == expected);

  // What is copied is the text as typed, without the cuts between pieces.
  box.selectAll();
  box.copy();
  EXPECT_TRUE(QApplication::clipboard()->text() == expected);
  box.undo();
  settle();
  EXPECT_TRUE(box.text() == line);
}

// A big text is built into a document on another thread and adopted whole; what the host
// typed or pasted while the box waited for it goes in afterwards, in order, at its start.
TEST_F(NoteBoxTest, ADocumentBuiltElsewhereIsAdoptedWholeThenTheHeldInputGoesIn) {
  const QString text = repeated(QStringLiteral("主持词 嘉宾名单，words "), 30000) + QStringLiteral("\n短行\n") +
                       repeated(QStringLiteral("x"), 5 * NoteBox::kPieceLength);
  box.holdInput();
  QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("先"));
  QApplication::sendEvent(&box, &typed);
  QInputMethodEvent composed;
  composed.setCommitString(QStringLiteral("打的"));
  QApplication::sendEvent(&box, &composed);
  QApplication::clipboard()->setText(QStringLiteral("贴\n入"));
  box.paste();
  QTest::keyClick(&box, Qt::Key_Return);
  EXPECT_EQ(box.text(), QString()) << "nothing goes in while the box waits";
  EXPECT_TRUE(box.hasHeldInput());

  std::unique_ptr<QTextDocument> document;
  std::thread builder([&] {
    document = NoteBox::documentFor(text, box.font(), box.document()->defaultTextOption());
    document->moveToThread(nullptr);
  });
  builder.join();
  document->moveToThread(box.thread());
  box.adopt(std::move(document));
  EXPECT_TRUE(box.text() == text);
  expectShortParagraphs();
  EXPECT_FALSE(box.document()->isUndoAvailable());
  box.putHeldInput();
  settle();
  EXPECT_FALSE(box.holdsInput());
  const QString typedFirst = QStringLiteral("先打的贴\n入\n");
  EXPECT_TRUE(box.text() == typedFirst + text);
  // A snapshot, turned into text elsewhere, is the text.
  const NoteBox::Snapshot snapshot = box.snapshot();
  QString fromSnapshot;
  std::thread([&] { fromSnapshot = NoteBox::textOf(snapshot); }).join();
  EXPECT_TRUE(fromSnapshot == typedFirst + text);

  // Typing goes on where the held input ended.
  QKeyEvent more(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("后"));
  QApplication::sendEvent(&box, &more);
  EXPECT_TRUE(box.text() == typedFirst + QStringLiteral("后") + text);
  expectShortParagraphs();
}

}  // namespace
}  // namespace qelvo::testing
