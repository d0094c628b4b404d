// The notepad window and its handlers: one window however often it is opened, the stored
// form in the settings file, saving on close, shortly after edits and when the program
// destroys the window, and the window as laid out.
#include "tools/notepad.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/linux/gb18030_text.h"
#include "platform/qt/qt_window_placement.h"
#include "settings/settings_store.h"
#include "tests/fakes/held_note_work.h"
#include "tests/fakes/memory_settings.h"
#include "tests/fakes/recording_message_box.h"
#include "tests/unit/file_helpers.h"
#include "ui/notepad_window.h"
#include "ui/notepad_window_layout.h"
#include "ui/olive_look.h"
#include "ui/pictures.h"

namespace qelvo::testing {
namespace {

// The stored note of a settings fake.
std::string noteIn(const fakes::MemorySettings& store) {
  const auto found = store.values.find({"记事本", "内容"});
  return found == store.values.end() ? std::string() : found->second;
}

std::string gb(const std::string& utf8) { return platform::Gb18030Text().fromUtf8(utf8); }

int notepadWindows() {
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (qobject_cast<ui::NotepadWindow*>(w) && w->isVisible()) ++n;
  }
  return n;
}

// Types into the edit box as the host would: a key event for each character (as an input
// method delivers Chinese text), and Enter for each "\n".
void type(ui::NotepadWindow& window, const QString& text) {
  for (const QChar c : text) {
    if (c == QLatin1Char('\n')) {
      QTest::keyClick(window.noteBox(), Qt::Key_Return);
      continue;
    }
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(window.noteBox(), &press);
    QApplication::sendEvent(window.noteBox(), &release);
  }
}

// Opens the notepad and waits until its note is in the window.
ui::NotepadWindow* openAndLoad(tools::Notepad& notepad) {
  notepad.open();
  ui::NotepadWindow* window = notepad.window();
  EXPECT_NE(window, nullptr);
  if (window) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return !notepad.loading(); }, 5000)) << "the note never came";
  return window;
}

// Closes by the close box and lets the window go once its text is stored.
void closeByCloseBox(ui::NotepadWindow* window) {
  QPointer<ui::NotepadWindow> watched(window);
  window->close();
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return watched.isNull();
      },
      5000))
      << "a closed notepad is destroyed";
}

class NotepadTest : public ::testing::Test {
 protected:
  ui::NotepadWindow* open() { return openAndLoad(notepad); }

  platform::QtWindowPlacement placement;
  fakes::MemorySettings store;
  fakes::RecordingMessageBox messages;
  fakes::HeldNoteWork* work = new fakes::HeldNoteWork;  // the notepad's
  tools::Notepad notepad{store, placement, messages, std::unique_ptr<tools::NoteWorker>(work)};
};

TEST_F(NotepadTest, OpeningTwiceKeepsOneWindowAndItsUnsavedText) {
  store.values[{"记事本", "内容"}] = "第一行（#换行符）第二行";
  ui::NotepadWindow* window = open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->text(), QStringLiteral("第一行\n第二行"));
  EXPECT_EQ(store.reads, 1);
  window->noteBox()->moveCursor(QTextCursor::End);
  type(*window, QStringLiteral("，还没存"));

  store.values[{"记事本", "内容"}] = "别的";
  EXPECT_EQ(open(), window);
  EXPECT_EQ(notepadWindows(), 1);
  EXPECT_EQ(store.reads, 1) << "an open notepad is not reloaded";
  EXPECT_EQ(window->text(), QStringLiteral("第一行\n第二行，还没存"));

  // A minimised notepad comes back as it was.
  window->showMinimized();
  QCoreApplication::processEvents();
  EXPECT_EQ(open(), window);
  EXPECT_FALSE(window->isMinimized());
  EXPECT_EQ(store.reads, 1);
}

// A stored note of one long line (a pasted text) opens whole, and the box holds it as
// paragraphs of a few thousand characters, which a key relays quickly; a key at its end is
// stored with it.
TEST_F(NotepadTest, ANoteOfOneLongLineOpensWholeInShortParagraphs) {
  std::string line;
  while (line.size() < 1024 * 1024) line += "主持词嘉宾名单abcdefgh";
  store.values[{"记事本", "内容"}] = line;
  ui::NotepadWindow* window = open();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->text() == QString::fromStdString(line));
  int longest = 0;
  for (QTextBlock b = window->noteBox()->document()->begin(); b.isValid(); b = b.next())
    longest = std::max(longest, b.length() - 1);
  EXPECT_LE(longest, 2 * ui::NoteBox::kPieceLength);
  window->noteBox()->moveCursor(QTextCursor::End);
  type(*window, QStringLiteral("末"));
  notepad.saveNow();
  EXPECT_EQ(noteIn(store), line + "末\r\n");
}

// The note is read and built by the worker: the window is there before it, and what the
// host types meanwhile goes in after it, at its start (where the cursor of a loaded note is).
TEST_F(NotepadTest, TheWindowShowsBeforeItsNoteAndKeepsWhatIsTypedMeanwhile) {
  store.values[{"记事本", "内容"}] = "第一行（#换行符）第二行";
  work->hold = true;
  notepad.open();
  ui::NotepadWindow* window = notepad.window();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
  EXPECT_EQ(store.reads, 0) << "read by the worker, not by the window";
  EXPECT_TRUE(notepad.loading());
  type(*window, QStringLiteral("开场\n"));
  EXPECT_EQ(window->text(), QString());

  work->run();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !notepad.loading(); }, 2000));
  EXPECT_EQ(store.reads, 1);
  EXPECT_EQ(window->text(), QStringLiteral("开场\n第一行\n第二行"));
  // What was typed is an edit: the autosave stores it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !work->waiting.empty(); }, tools::Notepad::kSaveDelayMs + 1000));
  work->run();
  EXPECT_EQ(noteIn(store), "开场（#换行符）第一行（#换行符）第二行\r\n");
}

// Closed, or the session ending, before the note is in the window: the stored note stays
// when nothing was typed, and gets what was typed when something was.
TEST(NotepadWhileLoading, ClosingOrEndingLosesNeitherTheNoteNorWhatWasTyped) {
  const struct {
    const char* what;
    bool typeFirst, closeBox;
    std::string stored;
    std::size_t writes;
  } cases[] = {
      {"close box, nothing typed", false, true, "旧的笔记", 0},
      {"close box, typed", true, true, "新旧的笔记\r\n", 1},
      {"session end, nothing typed", false, false, "旧的笔记", 0},
      {"session end, typed", true, false, "新旧的笔记\r\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::QtWindowPlacement placement;
    fakes::MemorySettings store;
    store.values[{"记事本", "内容"}] = "旧的笔记";
    fakes::RecordingMessageBox messages;
    auto* work = new fakes::HeldNoteWork;
    work->hold = true;
    tools::Notepad notepad{store, placement, messages, std::unique_ptr<tools::NoteWorker>(work)};
    notepad.open();
    ASSERT_NE(notepad.window(), nullptr);
    if (c.typeFirst) type(*notepad.window(), QStringLiteral("新"));
    if (c.closeBox) {
      work->hold = false;
      closeByCloseBox(notepad.window());
    } else {
      notepad.saveNow();
    }
    EXPECT_EQ(noteIn(store), c.stored);
    EXPECT_EQ(store.writes.size(), c.writes);
    EXPECT_TRUE(messages.messages.empty());
    if (!c.closeBox) {
      // The window gets its note, with what was typed.
      work->run();
      QCoreApplication::processEvents();
      EXPECT_FALSE(notepad.loading());
      EXPECT_EQ(notepad.window()->text(), QString::fromStdString(c.typeFirst ? "新旧的笔记" : "旧的笔记"));
    }
  }
}

// The autosave hands a snapshot of the text to the worker and the window goes on at once;
// a close stores after the autosave still on the way, so the newest text is what stays.
TEST_F(NotepadTest, TheAutosaveStoresASnapshotAwayFromTheWindow) {
  ui::NotepadWindow* window = open();
  ASSERT_NE(window, nullptr);
  work->hold = true;
  type(*window, QStringLiteral("甲"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !work->waiting.empty(); }, tools::Notepad::kSaveDelayMs + 1000));
  EXPECT_TRUE(store.writes.empty()) << "stored by the worker";
  type(*window, QStringLiteral("乙"));
  work->run();
  EXPECT_EQ(noteIn(store), "甲\r\n") << "the text when the autosave came";
  type(*window, QStringLiteral("丙"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !work->waiting.empty(); }, tools::Notepad::kSaveDelayMs + 1000));
  work->hold = false;
  closeByCloseBox(window);
  ASSERT_EQ(store.writes.size(), 3u);
  EXPECT_EQ(store.writes[1].value, "甲乙丙\r\n");
  EXPECT_EQ(noteIn(store), "甲乙丙\r\n");
}

// The close box hands the text to the worker; the window goes once it is stored. What the
// host types in the meantime is not lost: the window stays with it.
TEST_F(NotepadTest, TheCloseBoxStoresAwayFromTheWindowAndKeepsWhatIsTypedMeanwhile) {
  for (const bool typeMeanwhile : {false, true}) {
    SCOPED_TRACE(typeMeanwhile ? "typed meanwhile" : "nothing typed");
    store.values[{"记事本", "内容"}] = "开";
    QPointer<ui::NotepadWindow> window = open();
    ASSERT_FALSE(window.isNull());
    window->noteBox()->moveCursor(QTextCursor::End);
    type(*window, QStringLiteral("关"));
    work->hold = true;
    const std::size_t writes = store.writes.size();
    window->close();
    window->close();  // a second click while the first is on the way
    QCoreApplication::processEvents();
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(store.writes.size(), writes) << "stored by the worker";
    if (typeMeanwhile) type(*window, QStringLiteral("还有"));
    work->hold = false;
    work->run();
    QTest::qWait(50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(store.writes.size(), writes + 1);
    EXPECT_TRUE(messages.messages.empty());
    if (!typeMeanwhile) {
      EXPECT_TRUE(window.isNull()) << "stored: the window goes";
      EXPECT_EQ(noteIn(store), "开关\r\n");
      continue;
    }
    ASSERT_FALSE(window.isNull()) << "typed on: the window stays";
    EXPECT_EQ(noteIn(store), "开关\r\n");
    EXPECT_EQ(window->text(), QStringLiteral("开关还有"));
    closeByCloseBox(window);
    EXPECT_EQ(noteIn(store), "开关还有\r\n");
  }
}

TEST_F(NotepadTest, NothingStoredOpensEmpty) {
  ui::NotepadWindow* window = open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->text(), QString());
  EXPECT_EQ(store.writes.size(), 0u) << "opening stores nothing";
}

TEST_F(NotepadTest, EditsAreSavedWithinASecondAlsoWhileTyping) {
  ui::NotepadWindow* window = open();
  ASSERT_NE(window, nullptr);
  QElapsedTimer clock;
  clock.start();
  // Typing without a pause longer than the delay: the first save still comes in time.
  while (clock.elapsed() < tools::Notepad::kSaveDelayMs + 500 && store.writes.empty()) {
    type(*window, QStringLiteral("字"));
    QTest::qWait(50);
  }
  ASSERT_GE(store.writes.size(), 1u);
  EXPECT_LE(clock.elapsed(), tools::Notepad::kSaveDelayMs + 300);

  type(*window, QStringLiteral("\n最后一句"));
  const std::size_t writes = store.writes.size();
  EXPECT_TRUE(QTest::qWaitFor([&] { return store.writes.size() > writes; }, 2000));
  EXPECT_TRUE(noteIn(store).ends_with("（#换行符）最后一句\r\n")) << noteIn(store);
  EXPECT_TRUE(window->isVisible());

  // No edit, no save.
  const std::size_t settled = store.writes.size();
  QTest::qWait(tools::Notepad::kSaveDelayMs + 200);
  EXPECT_EQ(store.writes.size(), settled);
}

TEST_F(NotepadTest, TheProgramDestroyingTheWindowSavesItOnce) {
  ui::NotepadWindow* window = open();
  ASSERT_NE(window, nullptr);
  type(*window, QStringLiteral("会话结束"));
  notepad.saveNow();
  EXPECT_EQ(noteIn(store), "会话结束\r\n");
  const std::size_t writes = store.writes.size();
  {
    fakes::MemorySettings other;
    auto own = std::make_unique<tools::Notepad>(other, placement, messages);
    own->open();
    ASSERT_NE(own->window(), nullptr);
    type(*own->window(), QStringLiteral("关机前"));
    own.reset();  // the program ends with the notepad open
    EXPECT_EQ(noteIn(other), "关机前\r\n");
    EXPECT_EQ(other.writes.size(), 1u);
  }
  closeByCloseBox(window);
  EXPECT_EQ(store.writes.size(), writes + 1) << "the close box saves once";
}

class NotepadFileTest : public ::testing::Test {
 protected:
  std::string path() const { return dir.file("配置.ini"); }

  TempDir dir;
  platform::QtWindowPlacement placement;
  settings::FileStore file{[this] { return path(); }};
  fakes::RecordingMessageBox messages;
  tools::Notepad notepad{file, placement, messages};
};

TEST_F(NotepadFileTest, CloseStoresOneLineAndAnEmptyLineAfterItThenReopenReloadsTheFile) {
  ui::NotepadWindow* window = openAndLoad(notepad);
  ASSERT_NE(window, nullptr);
  type(*window, QStringLiteral("欢迎各位\n今晚主持\n\"第三行\""));
  closeByCloseBox(window);
  EXPECT_EQ(fileBytes(path()), gb("[记事本]\r\n内容=欢迎各位（#换行符）今晚主持（#换行符）\"第三行\"\r\n\r\n"));

  openAndLoad(notepad);
  ASSERT_NE(notepad.window(), nullptr);
  EXPECT_NE(notepad.window(), window);
  EXPECT_EQ(notepad.window()->text(), QStringLiteral("欢迎各位\n今晚主持\n\"第三行\""));
  closeByCloseBox(notepad.window());

  // What the next opening shows is what the file holds now.
  writeBytes(path(), gb("[记事本]\r\n内容=手改（#换行符）的\r\n\r\n"));
  openAndLoad(notepad);
  ASSERT_NE(notepad.window(), nullptr);
  EXPECT_EQ(notepad.window()->text(), QStringLiteral("手改\n的"));
}

TEST_F(NotepadFileTest, ALongNoteSurvivesWhole) {
  QString note;
  for (int i = 0; i < 1000; ++i) {  // about 60 KB in the file
    note += QStringLiteral("第%1行：主持词，嘉宾名单 \"引号\" 'single' （#换行符） tab\there\n").arg(i);
  }
  openAndLoad(notepad);
  ASSERT_NE(notepad.window(), nullptr);
  notepad.window()->setText(note);
  closeByCloseBox(notepad.window());
  // The typed placeholder comes back as a line break; everything else as it was.
  QString expected = note;
  expected.replace(QStringLiteral("（#换行符）"), QStringLiteral("\n"));
  openAndLoad(notepad);
  ASSERT_NE(notepad.window(), nullptr);
  EXPECT_EQ(notepad.window()->text().size(), expected.size());
  EXPECT_TRUE(notepad.window()->text() == expected);
  const std::string bytes = fileBytes(path());
  EXPECT_GT(bytes.size(), 50u * 1024);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 3) << "section, one line of note, an empty line";
  EXPECT_TRUE(bytes.ends_with("\r\n\r\n"));
}

// Messages of the qelvo.tools category while it lives (switched on), from any thread.
class ToolsLog {
 public:
  ToolsLog() {
    QLoggingCategory::setFilterRules(QStringLiteral("qelvo.tools=true"));
    lines_ = &held_;
    previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
      if (!context.category || std::string(context.category) != "qelvo.tools") return;
      const std::lock_guard lock(mutex_);
      lines_->push_back(text.toStdString());
    });
  }
  ~ToolsLog() {
    qInstallMessageHandler(previous_);
    QLoggingCategory::setFilterRules(QString());
    lines_ = nullptr;
  }
  std::vector<std::string> lines() const {
    const std::lock_guard lock(mutex_);
    return held_;
  }

 private:
  std::vector<std::string> held_;
  static inline std::mutex mutex_;
  static inline std::vector<std::string>* lines_ = nullptr;
  QtMessageHandler previous_;
};

// A settings file that cannot be written (a read-only file, a folder that is gone): the
// autosave fails without a word (logged), the close box tells the host and keeps the text on
// screen; closing that same text again closes.
TEST(NotepadUnstored, ANoteThatCannotBeStoredStaysOpenWithAWarning) {
  const std::string before = gb("[记事本]\r\n内容=旧的\r\n\r\n");
  for (const bool readOnlyFile : {true, false}) {
    SCOPED_TRACE(readOnlyFile ? "read-only file" : "folder gone");
    TempDir dir;
    const std::string path = readOnlyFile ? dir.file("配置.ini") : dir.file("gone/配置.ini");
    if (readOnlyFile) {
      writeBytes(path, before);
      ::chmod(path.c_str(), 0444);
    }
    const QString old = readOnlyFile ? QStringLiteral("旧的") : QString();
    settings::FileStore file{[&] { return path; }};
    fakes::RecordingMessageBox messages;
    platform::QtWindowPlacement placement;
    tools::Notepad notepad{file, placement, messages};
    ToolsLog log;
    QPointer<ui::NotepadWindow> window = openAndLoad(notepad);
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(window->text(), old);
    window->noteBox()->moveCursor(QTextCursor::End);
    type(*window, QStringLiteral("今晚的嘉宾"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !log.lines().empty(); }, tools::Notepad::kSaveDelayMs + 1500))
        << "the autosave's failure is logged";
    EXPECT_TRUE(messages.messages.empty()) << "the autosave fails silently";

    window->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !messages.messages.empty(); }, 5000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(window.isNull()) << "the window stays open";
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->text(), old + QStringLiteral("今晚的嘉宾"));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].title, "提示：");
    EXPECT_EQ(messages.messages[0].text, "记事本内容保存失败，请先复制保存！");

    // Edited after the warning: warned again. The same text closed again: it goes.
    type(*window, QStringLiteral("！"));
    window->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return messages.messages.size() == 2; }, 5000));
    ASSERT_FALSE(window.isNull());
    closeByCloseBox(window);
    EXPECT_EQ(messages.messages.size(), 2u);
    if (readOnlyFile) {
      EXPECT_EQ(fileBytes(path), before);
    } else {
      EXPECT_FALSE(std::filesystem::exists(path));
    }
  }
}

TEST_F(NotepadTest, AStoredNoteClosesWithoutAWord) {
  ui::NotepadWindow* window = open();
  ASSERT_NE(window, nullptr);
  type(*window, QStringLiteral("好"));
  closeByCloseBox(window);
  EXPECT_TRUE(messages.messages.empty());
  EXPECT_EQ(noteIn(store), "好\r\n");

  // The settings refuse: the program taking the window down cannot keep it, and says nothing.
  store.refuseWrites = true;
  window = open();
  ASSERT_NE(window, nullptr);
  type(*window, QStringLiteral("丢"));
  notepad.saveNow();
  EXPECT_TRUE(messages.messages.empty());
  EXPECT_EQ(noteIn(store), "好\r\n");
}

class NotepadWindowTest : public ::testing::Test, public ui::NotepadHandlers {
 protected:
  void loadNote(ui::NotepadWindow&) override { ++loads; }
  bool storeBeforeClosing(ui::NotepadWindow&) override {
    ++saves;
    return true;
  }
  void saveNote(ui::NotepadWindow&) override { ++saves; }

  platform::QtWindowPlacement placement;
  int loads = 0;
  int saves = 0;
};

TEST_F(NotepadWindowTest, LaidOutAsAFixedTranslucentWindowWithOneWrappingEditBox) {
  auto* window = new ui::NotepadWindow(*this, placement);
  window->raiseCreated();
  EXPECT_EQ(loads, 1);
  window->setOpacity(ui::notepad_layout::kOpacity);
  window->showCentred();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

  EXPECT_EQ(window->windowTitle(), QStringLiteral("Qelvo音频记事本"));
  EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "not resizable";
  const Qt::WindowFlags flags = window->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(window->windowType(), Qt::Window) << "a normal window: its own caption, not a tool window";
  EXPECT_NEAR(window->windowOpacity(), 220.0 / 255.0, 0.005);
  EXPECT_EQ(window->parentWidget(), nullptr);
  EXPECT_FALSE(window->isModal());
  EXPECT_EQ(window->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Button));

  QPlainTextEdit* box = window->findChild<QPlainTextEdit*>(QStringLiteral("编辑框1"));
  ASSERT_EQ(box, window->noteBox());
  EXPECT_EQ(box->pos(), QPoint(-1, -1));
  EXPECT_GE(box->width(), 505);
  EXPECT_GE(box->height(), 321);
  EXPECT_GE(box->geometry().right(), window->width()) << "the box's border lies outside the client area";
  EXPECT_GE(box->geometry().bottom(), window->height());
  EXPECT_EQ(box->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_NE(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(box->palette().color(QPalette::Base), QColor(Qt::white));
  EXPECT_EQ(box->palette().color(QPalette::Text), QColor(Qt::black));
  EXPECT_TRUE(box->toPlainText().isEmpty());
  EXPECT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }, 1000));

  // A long line wraps: the text scrolls vertically, never sideways.
  window->setText(QString(4000, QLatin1Char('w')) + QStringLiteral("\n") + QString(100, QLatin1Char('\n')));
  QCoreApplication::processEvents();
  EXPECT_GT(box->verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(box->horizontalScrollBar()->maximum(), 0);

  // Esc and Enter mean nothing to the window.
  QTest::keyClick(box, Qt::Key_Escape);
  QTest::keyClick(window, Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(saves, 0);

  // A press on the window's own client area drags the window.
  const QPoint before = window->pos();
  QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
  QMouseEvent move(QEvent::MouseMove, QPointF(32, 22), window->mapToGlobal(QPointF(32, 22)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &move);
  QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(32, 22));
  EXPECT_EQ(window->pos(), before + QPoint(30, 20));

  closeByCloseBox(window);
  EXPECT_EQ(saves, 1);
}

// Whether a picture of the box shows the olive selection colour anywhere.
bool showsSelection(QPlainTextEdit* box) {
  const QImage shot = box->viewport()->grab().toImage();
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      if (shot.pixelColor(x, y) == ui::olive::kSelection) return true;
    }
  }
  return false;
}

// The program's icon, as the board has; the selection shows only while the box has the
// focus, also once the olive look is on for the whole program (the idle lock turns it on).
TEST_F(NotepadWindowTest, CarriesTheProgramIconAndHidesTheSelectionWithoutFocus) {
  auto* window = new ui::NotepadWindow(*this, placement);
  window->raiseCreated();
  window->showCentred();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  EXPECT_FALSE(window->windowIcon().isNull());
  EXPECT_EQ(window->windowIcon().pixmap(32).toImage(), ui::pictures::programIcon().pixmap(32).toImage());

  ui::olive::applyOliveLookEverywhere();
  window->setText(QStringLiteral("选中的主持词 selected words"));
  QPlainTextEdit* box = window->noteBox();
  box->selectAll();
  box->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }, 1000));
  EXPECT_TRUE(showsSelection(box)) << "with the focus the selection shows";
  box->clearFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !box->hasFocus(); }, 1000));
  EXPECT_TRUE(box->textCursor().hasSelection());
  EXPECT_FALSE(showsSelection(box)) << "without the focus the selection is hidden";
  qApp->setStyleSheet(QString());
  closeByCloseBox(window);
}

}  // namespace
}  // namespace qelvo::testing
