// The tools page's labels in the real board: the notepad with the board's settings file and
// its frame, and the system's request to end.
#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "assets/recorder_image/recorder_image.h"
#include "board_fixture.h"
#include "board_window_fixture.h"
#include "platform/linux/gb18030_text.h"
#include "settings/settings_file.h"
#include "shell/window_frame.h"
#include "tools/notepad.h"
#include "ui/link_targets.h"
#include "ui/notepad_window.h"

namespace qelvo::testing {
namespace {

// Expected file contents are written here as UTF-8 and turned into GB18030, the encoding of the
// settings file, to be compared byte for byte.
std::string gb(const std::string& utf8) { return platform::Gb18030Text().fromUtf8(utf8); }

class BoardToolsTest : public ::testing::Test, protected BoardFakes {
 protected:
  void SetUp() override {
    snapshot = std::make_unique<fakes::FixedProcessSnapshot>(std::vector<std::string>{kBoardFile}, kBoardFile);
    shell::BoardServices services = this->services();
    // Only counted, so endRequested() returns to the test.
    services.leaveEventLoop = [this] { ++leaves; };
    board = std::make_unique<shell::Board>(player, std::move(services));
    ASSERT_TRUE(start(*board));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&board->window()));
    board->frame().setQuit([this] { ++quits; });
    click("工具列表");
  }
  // The board goes first, while the fakes still stand. Deletions it put off are then carried out
  // by hand, so no window is left for the next test.
  void TearDown() override {
    board.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void click(const char* name) { clickAt(board->window(), centreOf(board->window(), QString::fromUtf8(name))); }
  // Clicks the label and waits until the window is exposed and the stored note has loaded, so that
  // text a test sets comes after the loading. Returns null, with a failure noted, if no window
  // came.
  ui::NotepadWindow* openNotepad() {
    click("记事本1");
    ui::NotepadWindow* window = board->notepad().window();
    EXPECT_NE(window, nullptr);
    if (window) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    EXPECT_TRUE(QTest::qWaitFor([this] { return !board->notepad().loading(); }, 5000)) << "the note never came";
    return window;
  }
  std::string stored() const { return fileBytes(settingsPath()); }

  // quits counts the frame's quit calls, leaves the requests to leave the event loop; the tests
  // tell the two ways of ending apart by them.
  int quits = 0;
  int leaves = 0;
  std::unique_ptr<shell::Board> board;
};

TEST_F(BoardToolsTest, NotepadOpensOnceAndOutlivesTheMainWindow) {
  ui::NotepadWindow* window = openNotepad();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(openNotepad(), window);
  window->setText(QStringLiteral("开场白\n嘉宾"));

  // 退出 takes the main window; the program runs on while the notepad is open.
  click("退出");
  QCoreApplication::processEvents();
  EXPECT_TRUE(board->frame().destroyed());
  EXPECT_EQ(quits, 0);
  EXPECT_TRUE(window->isVisible());

  // Turns null when the window is deleted, which shows below that closing also frees it.
  QPointer<ui::NotepadWindow> watched(window);
  window->close();
  EXPECT_TRUE(QTest::qWaitFor([&] { return quits == 1; }, 2000))
      << "the program ends with its last window (boxes shown: " << messages.messages.size() << ")";
  // A value takes one line of the file, so the line break is stored as a marker: 开场白, break, 嘉宾
  // becomes 开场白（#换行符）嘉宾.
  EXPECT_EQ(stored(), gb("[记事本]\r\n内容=开场白（#换行符）嘉宾\r\n\r\n"));
  // The closed window is deleted through a posted event, which has to be delivered before the
  // pointer can be null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watched.isNull());
}

TEST_F(BoardToolsTest, TheSystemsRequestToEndStoresTheOpenNoteThenLeavesTheEventLoop) {
  ui::NotepadWindow* window = openNotepad();
  ASSERT_NE(window, nullptr);
  window->setText(QStringLiteral("还没存"));
  // Setting the text alone writes nothing; the note reaches the file only with the request below.
  EXPECT_EQ(stored(), "");
  board->endRequested();
  EXPECT_EQ(stored(), gb("[记事本]\r\n内容=还没存\r\n\r\n"));
  EXPECT_EQ(leaves, 1);

  // The end of the session stores it as well (the board then ends as the session manager says).
  window->setText(QStringLiteral("会话结束"));
  // Stores without asking to leave the event loop, so leaves stays at 1.
  board->saveOpenWork();
  EXPECT_EQ(stored(), gb("[记事本]\r\n内容=会话结束\r\n\r\n"));
  EXPECT_EQ(leaves, 1);
}

TEST_F(BoardToolsTest, TheBoardGoingWithTheNotepadOpenStoresTheNote) {
  ui::NotepadWindow* window = openNotepad();
  ASSERT_NE(window, nullptr);
  window->setText(QStringLiteral("最后"));
  // The settings folder belongs to the base class and outlasts the board, so the note can still be
  // written while the board is destroyed.
  board.reset();
  EXPECT_EQ(stored(), gb("[记事本]\r\n内容=最后\r\n\r\n"));
}

TEST_F(BoardToolsTest, EachLinkLineOpensItsAddressEveryTime) {
  click("广告1");
  click("广告2");
  click("广告2");
  const std::string contact = ui::links::kContactPage;
  const std::string site = ui::links::kProductSite;
  EXPECT_EQ(urls.opened, (std::vector<std::string>{contact, site, site}));
  // With equal addresses the list above could not show which label opened which.
  EXPECT_NE(contact, site);
  EXPECT_TRUE(site.starts_with("https://") || site.starts_with("http://"));
  // 广告2 shows the address it opens; 广告1 the contact account.
  EXPECT_TRUE(board->window().caption(QStringLiteral("广告2")).endsWith(QString::fromStdString(site)));
  EXPECT_TRUE(board->window().caption(QStringLiteral("广告1")).endsWith(QString::fromUtf8(ui::links::kContactAccount)));
  EXPECT_TRUE(messages.messages.empty());
}

TEST_F(BoardToolsTest, TheRecorderLabelWritesTheBuiltInRecorderNextToTheBoardAndStartsIt) {
  click("录音软件1");
  click("录音软件1");
  const std::string path = settings::runDirectory() + "/Qelvo音频录音软件";
  // Two clicks give two writes and two starts: the file is written anew each time, even if it was
  // written before.
  ASSERT_EQ(files.writes.size(), 2u);
  const auto image = assets::recorderImage();
  ASSERT_FALSE(image.empty()) << "the board carries the recorder";
  EXPECT_EQ(files.writes[0].path, path);
  // Compares pointers, so a copy with the same contents would fail.
  EXPECT_EQ(files.writes[0].data, image.data()) << "the embedded bytes themselves";
  EXPECT_EQ(files.writes[0].size, image.size());
  EXPECT_EQ(files.starts, (std::vector<std::string>{path, path}));
  EXPECT_TRUE(messages.messages.empty());
}

}  // namespace
}  // namespace qelvo::testing
