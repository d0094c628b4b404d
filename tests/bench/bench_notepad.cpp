// The notepad with big notes, in the test desktop: for a stored note of 64 KB, 1 MB and 10 MB,
// written as one line or as lines of 64 characters,
//
//   open      from 记事本1's call until the window has painted (at once, empty while the note
//             is read and built away from the window)
//   filled    from 记事本1's call until the window has painted the whole note (no limit: the
//             window answers meanwhile)
//   hold      the longest the window's event loop was held from 记事本1's call until filled
//   key       a key typed at the end of the note (XTEST, dated here before it leaves) until the
//             box has painted it
//   stall     the longest the window's event loop was held while the autosave after that key
//             stored the note
//   close     the longest the event loop was held from the close box until the window had
//             gone, its note stored
//
// open, filled and key beside their floor: a bare QPlainTextEdit given the same characters in
// lines of 64 (the toolkit's quick case) on the GUI thread, with the ratio. Limit: 0.2 s for
// the board's open, hold, key, stall and close.
//
//   tests/desktop-session build/bench/bench_notepad [rounds]
#include <stdlib.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt/qt_window_placement.h"
#include "settings/settings_file.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"
#include "tests/fakes/recording_message_box.h"
#include "tools/note_text.h"
#include "tools/notepad.h"
#include "ui/notepad_window.h"

namespace {

constexpr double kLimit = 0.2;

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "bench_notepad: BROKEN: %s\n", why.c_str());
  std::exit(2);
}

// The time of the first paint of a widget after arm(), taken in the paint event itself.
class PaintClock : public QObject {
 public:
  explicit PaintClock(QWidget* w) { w->installEventFilter(this); }
  void arm() { painted_ = 0; }
  double painted() const { return painted_; }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint && painted_ == 0) painted_ = now();
    return false;
  }

 private:
  double painted_ = 0;
};

// Keys from this process's own X connection, through the X server like a keyboard's.
class Keyboard {
 public:
  Keyboard() {
    c_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c_)) fail("no X display");
    auto* ext = xcb_get_extension_data(c_, &xcb_test_id);
    if (!ext || !ext->present) fail("the X server has no XTEST");
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    xcb_key_symbols_t* syms = xcb_key_symbols_alloc(c_);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(syms, 'x');
    if (!codes || !*codes) fail("no key code for x");
    key_ = *codes;
    free(codes);
    xcb_key_symbols_free(syms);
  }
  ~Keyboard() { xcb_disconnect(c_); }
  // Sends a press and a release; returns the time just before they left.
  double tap() {
    const double sent = now();
    xcb_test_fake_input(c_, XCB_KEY_PRESS, key_, XCB_CURRENT_TIME, root_, 0, 0, 0);
    xcb_test_fake_input(c_, XCB_KEY_RELEASE, key_, XCB_CURRENT_TIME, root_, 0, 0, 0);
    xcb_flush(c_);
    return sent;
  }

 private:
  xcb_connection_t* c_ = nullptr;
  xcb_window_t root_ = 0;
  xcb_keycode_t key_ = 0;
};

struct Figures {
  std::vector<double> open, filled, hold, key, stall, close;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}
double worst(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

bool waitFor(const std::function<bool()>& done, double seconds) {
  const double until = now() + seconds;
  while (!done()) {
    if (now() > until) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// A key at the end of the box, from the X server to the box's paint.
double keyAtEnd(QPlainTextEdit* box, Keyboard& keyboard, PaintClock& clock) {
  box->window()->activateWindow();
  box->setFocus();
  if (!waitFor([box] { return box->hasFocus(); }, 5)) fail("the box never got the focus");
  box->moveCursor(QTextCursor::End);
  waitFor([] { return false; }, 0.1);
  const int before = box->document()->characterCount();
  clock.arm();
  const double sent = keyboard.tap();
  if (!waitFor([&] { return box->document()->characterCount() > before && clock.painted() > 0; }, 120))
    fail("the key never arrived");
  if (clock.painted() < sent) fail("painted before the key was sent");
  return clock.painted() - sent;
}

// The longest gap between the ticks of a 5 ms timer, from its start (the work that holds the
// event loop may come right after it) until longest() is asked.
class StallClock {
 public:
  StallClock() : last_(now()) {
    QObject::connect(&tick_, &QTimer::timeout, [this] {
      const double t = now();
      longest_ = std::max(longest_, t - last_);
      last_ = t;
    });
    tick_.start(5);
  }
  double longest() const { return std::max(longest_, now() - last_); }

 private:
  QTimer tick_;
  double last_, longest_ = 0;
};

double longestStall(double seconds) {
  StallClock stalls;
  waitFor([] { return false; }, seconds);
  return stalls.longest();
}

QString noteText(std::size_t bytes, bool oneLine) {
  QString text;
  const QString unit = QString::fromUtf8("今晚主持词嘉宾名单 words and names ");
  const std::size_t unitBytes = static_cast<std::size_t>(unit.toUtf8().size());
  text.reserve(static_cast<qsizetype>(bytes / unitBytes * unit.size() + unit.size()));
  for (std::size_t made = 0; made < bytes; made += unitBytes) text += unit;
  if (!oneLine) {
    for (qsizetype i = 64; i < text.size(); i += 65) text[i] = QLatin1Char('\n');
  }
  return text;
}

void runBoard(const std::string& path, const QString& text, int rounds, Keyboard& keyboard, Figures& f) {
  qelvo::settings::FileStore store([path] { return path; });
  qelvo::fakes::RecordingMessageBox messages;
  qelvo::platform::QtWindowPlacement placement;
  for (int r = 0; r < rounds; ++r) {
    // Afresh each round: the autosave of the round before stored its key.
    qelvo::settings::writeValue(path, qelvo::settings::keys::kNote.section, qelvo::settings::keys::kNote.key,
                                qelvo::tools::storedNote(text.toStdString()));
    qelvo::tools::Notepad notepad(store, placement, messages);
    const double start = now();
    StallClock stalls;
    notepad.open();
    qelvo::ui::NotepadWindow* window = notepad.window();
    PaintClock clock(window->noteBox()->viewport());
    if (!waitFor([&] { return clock.painted() > 0; }, 300)) fail("the notepad never painted");
    f.open.push_back(clock.painted() - start);
    if (notepad.loading()) {
      if (!waitFor([&] { return !notepad.loading(); }, 300)) fail("the note never came");
      clock.arm();
      if (!waitFor([&] { return clock.painted() > 0; }, 300)) fail("the note was never painted");
    }
    f.filled.push_back(clock.painted() - start);
    f.hold.push_back(stalls.longest());
    if (window->text() != text)
      fail("the notepad opened another text: " + std::to_string(window->text().size()) + " of " +
           std::to_string(text.size()));
    f.key.push_back(keyAtEnd(window->noteBox(), keyboard, clock));
    f.stall.push_back(longestStall(qelvo::tools::Notepad::kSaveDelayMs / 1000.0 + 0.6));
    QPointer<qelvo::ui::NotepadWindow> closing = window;
    StallClock closeStalls;
    window->close();
    if (!waitFor(
            [&] {
              QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
              return closing.isNull();
            },
            60))
      fail("the notepad never closed");
    f.close.push_back(closeStalls.longest());
  }
}

void runFloor(const QString& text, int rounds, Keyboard& keyboard, Figures& f) {
  QString lines = text;
  for (qsizetype i = 64; i < lines.size(); i += 65) lines[i] = QLatin1Char('\n');
  for (int r = 0; r < rounds; ++r) {
    QPlainTextEdit box;
    box.resize(505, 321);
    PaintClock clock(box.viewport());
    const double start = now();
    box.setPlainText(lines);
    box.show();
    if (!waitFor([&] { return clock.painted() > 0; }, 300)) fail("the floor never painted");
    f.open.push_back(clock.painted() - start);
    f.filled.push_back(clock.painted() - start);
    f.key.push_back(keyAtEnd(&box, keyboard, clock));
  }
}

void print(const char* what, const char* figure, const std::vector<double>& board, const std::vector<double>& floor,
           bool limited = true) {
  const double b = median(board), fl = median(floor);
  std::printf("%-22s %-6s n=%-3zu median %8.3f s  worst %8.3f s   floor median %8.3f s  ratio %6.2f   %s\n", what,
              figure, board.size(), b, worst(board), fl, fl > 0 ? b / fl : 0.0,
              !limited                 ? "(no limit)"
              : worst(board) <= kLimit ? "within 0.2 s"
                                       : "OVER 0.2 s");
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::string folder = (std::filesystem::temp_directory_path() / "qelvo-bench-notepad-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) fail("no temporary folder");
  const std::string path = folder + "/配置.ini";
  Keyboard keyboard;
  std::printf("rounds per size: %d (each figure once a round)\n", rounds);
  const struct {
    const char* name;
    std::size_t bytes;
  } sizes[] = {{"64 KB", 64 * 1024}, {"1 MB", 1024 * 1024}, {"10 MB", 10 * 1024 * 1024}};
  for (const auto& size : sizes) {
    for (const bool oneLine : {true, false}) {
      const QString text = noteText(size.bytes, oneLine);
      Figures board, floor;
      runBoard(path, text, rounds, keyboard, board);
      runFloor(text, rounds, keyboard, floor);
      const std::string what = std::string(size.name) + (oneLine ? " one line" : " lines of 64");
      print(what.c_str(), "open", board.open, floor.open);
      print(what.c_str(), "filled", board.filled, floor.filled, false);
      print(what.c_str(), "hold", board.hold, {});
      print(what.c_str(), "key", board.key, floor.key);
      print(what.c_str(), "stall", board.stall, {});
      print(what.c_str(), "close", board.close, {});
      std::fflush(stdout);
    }
  }
  std::filesystem::remove_all(folder);
  return 0;
}
