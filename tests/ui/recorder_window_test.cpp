#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "recorder/recorder_app.h"
#include "recorder/recorder_layout.h"
#include "recorder/wav_file.h"
#include "tests/fakes/fake_audio_input.h"
#include "tests/fakes/fixed_process_snapshot.h"
#include "tests/fakes/recording_message_box.h"
#include "tests/fakes/scripted_question_box.h"
#include "tests/fakes/scripted_save_dialog.h"
#include "tests/unit/file_helpers.h"
#include "ui/fonts.h"
#include "ui/olive_look.h"

namespace qelvo::recorder {
namespace {

namespace L = layout;
constexpr const char* kOwnName = "Qelvo音频录音软件";

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

struct RecorderFixture : ::testing::Test {
  fakes::FixedProcessSnapshot processes{{"init", "bash", kOwnName}, kOwnName};
  fakes::RecordingMessageBox messages;
  fakes::ScriptedQuestionBox questions;
  fakes::ScriptedSaveDialog dialog;
  fakes::FakeAudioInputDevices inputs;
  qelvo::testing::TempDir spool;  // where takes are kept while recorded
  std::unique_ptr<RecorderApp> app;

  void make() {
    app = std::make_unique<RecorderApp>(
        RecorderServices{processes, messages, questions, inputs, &dialog, nullptr, spool.path()});
  }
  void startShown() {
    make();
    ASSERT_EQ(app->start(), RecorderApp::Outcome::Running);
    app->window().show();
    QApplication::processEvents();
  }
  void click(std::string_view button) { app->window().button(button)->click(); }
  void choose(std::string_view list, int value) {
    QComboBox* l = app->window().list(list);
    const int index = l->findData(value);
    l->setCurrentIndex(index);
    emit l->activated(index);
  }
  std::string title() const { return app->window().windowTitle().toStdString(); }
  void TearDown() override { app.reset(); }
};

TEST_F(RecorderFixture, StartUpLaysOutTheWindowAndSelectsTheDefaultFormat) {
  startShown();
  RecorderWindow& w = app->window();
  EXPECT_EQ(title(), std::string(L::kTitle));
  EXPECT_NEAR(w.windowOpacity(), 220.0 / 255.0, 0.002);
  EXPECT_TRUE(ui::olive::hasOliveLook(*w.button(L::kRecordButton)));
  EXPECT_TRUE(ui::olive::hasOliveLook(*w.list(L::kRateList)));
  EXPECT_FALSE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(w.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(w.minimumSize(), w.maximumSize());
  EXPECT_FALSE(w.windowIcon().isNull());
  EXPECT_EQ(w.windowIcon().actualSize(QSize(32, 32)), QSize(32, 32));

  for (const ui::ControlSpec& c : L::kControls) {
    QWidget* control = w.findChild<QWidget*>(qs(c.name));
    ASSERT_NE(control, nullptr) << c.name;
    EXPECT_EQ(control->geometry(), QRect(c.rect.left, c.rect.top, c.rect.width, c.rect.height)) << c.name;
    if (c.kind == ui::ControlKind::PushButton) {
      EXPECT_EQ(static_cast<QPushButton*>(control)->text(), qs(c.caption));
    }
    if (c.kind == ui::ControlKind::Label) {
      EXPECT_EQ(static_cast<QLabel*>(control)->text(), qs(c.caption));
    }
  }
  // The chart sits in its frame, 46 pixels to the left, so the frame hides its axis area.
  EXPECT_EQ(w.chart()->parentWidget(), w.chartFrame());
  EXPECT_LE(w.chart()->plotArea().left() - 46, 2);
  EXPECT_GE(w.chart()->plotArea().left(), 46);
  EXPECT_EQ(w.chart()->axisTitleColour(), w.chart()->backgroundColour());
  EXPECT_EQ(w.chart()->curveColour(), QColor(0, 255, 0));
  EXPECT_EQ(w.chart()->backgroundColour(), QColor(Qt::black));
  EXPECT_EQ(app->waveformPointCount(), 2048);
  EXPECT_EQ(w.chart()->pointCount(), 2048);

  // The lists, their items and values, the default selected.
  struct ListCase {
    std::string_view name;
    std::vector<std::pair<const char*, int>> items;
    const char* selected;
  };
  const ListCase lists[] = {
      {L::kChannelsList, {{"单声道", 1}, {"立体声双声道", 2}}, "单声道"},
      {L::kRateList, {{"8000HZ", 8000}, {"11025HZ", 11025}, {"22050HZ", 22050}, {"44100HZ", 44100}}, "8000HZ"},
      {L::kBitsList, {{"8字节", 8}, {"16字节", 16}}, "16字节"},
  };
  for (const ListCase& c : lists) {
    QComboBox* l = w.list(c.name);
    ASSERT_EQ(l->count(), static_cast<int>(c.items.size())) << c.name;
    EXPECT_FALSE(l->isEditable());
    for (int i = 0; i < l->count(); ++i) {
      EXPECT_EQ(l->itemText(i), QString::fromUtf8(c.items[i].first));
      EXPECT_EQ(l->itemData(i).toInt(), c.items[i].second);
    }
    EXPECT_EQ(l->currentText(), QString::fromUtf8(c.selected)) << c.name;
  }
  // The monitor runs on its own capture; nothing records yet, the take's device is open ahead
  // in the default format, halted.
  EXPECT_TRUE(app->monitor().isRunning());
  ASSERT_EQ(inputs.openedFormats().size(), 2u);
  EXPECT_EQ(inputs.openedFormats()[1].samplesPerSecond, 8000u);
  EXPECT_FALSE(inputs.started());
  EXPECT_EQ(app->waveformInterval(), 0);
  EXPECT_EQ(app->timeInterval(), 0);
  EXPECT_FALSE(app->waveformTimer().isActive());
  EXPECT_TRUE(messages.messages.empty());
}

// The default GUI font is the board's 12-pixel "宋体" (or its stand-in), in a list's pop-up
// too, also where the system gives kinds of widget fonts of their own (Windows does, for item
// views, buttons and labels; under Wine they are serif).
TEST_F(RecorderFixture, ControlsDrawInTheBoardsDefaultFontWhateverTheSystemGivesEachKind) {
  struct KindFonts {
    const char* kinds[5] = {"QAbstractItemView", "QListView", "QPushButton", "QLabel", "QComboBox"};
    KindFonts() {
      for (const char* kind : kinds) QApplication::setFont(QFont(QStringLiteral("DejaVu Serif"), 9), kind);
    }
    ~KindFonts() {
      for (const char* kind : kinds) QApplication::setFont(QFont(), kind);
    }
  } serifKinds;
  startShown();
  for (const ui::ControlSpec& c : L::kControls) {
    if (c.font != ui::FontKind::DefaultGui) continue;
    QWidget* control = app->window().findChild<QWidget*>(qs(c.name));
    ASSERT_NE(control, nullptr) << c.name;
    std::vector<QWidget*> drawn{control};
    if (auto* list = qobject_cast<QComboBox*>(control)) drawn.push_back(list->view());
    for (QWidget* d : drawn) {
      EXPECT_EQ(d->font().family().toStdString(), ui::songFamily().toStdString())
          << c.name << " " << d->metaObject()->className();
      EXPECT_EQ(d->font().pixelSize(), 12) << c.name << " " << d->metaObject()->className();
    }
  }
  app.reset();
}

TEST_F(RecorderFixture, ASecondCopyIsRefusedBeforeAnythingStarts) {
  processes = fakes::FixedProcessSnapshot({kOwnName, "init", kOwnName, kOwnName}, kOwnName);
  make();
  EXPECT_EQ(app->startAndShow(), RecorderApp::Outcome::Refused);
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text, std::string(L::kRefusalText));
  EXPECT_EQ(messages.messages[0].title, std::string(L::kRefusalTitle));
  EXPECT_FALSE(app->window().isVisible());
  EXPECT_FALSE(app->monitor().isRunning());
  EXPECT_TRUE(inputs.openedFormats().empty());
}

TEST_F(RecorderFixture, ButtonsDriveTheTakeAndTheTimers) {
  startShown();
  struct Step {
    std::string_view button;
    int waveform, time;
  };
  const Step steps[] = {
      {L::kPauseButton, 0, 0},    {L::kRecordButton, 1, 100}, {L::kPauseButton, 0, 0},
      {L::kResumeButton, 1, 100}, {L::kResumeButton, 1, 100}, {L::kStopButton, 0, 0},
      {L::kResumeButton, 1, 100}, {L::kRecordButton, 1, 100}, {L::kStopButton, 0, 0},
  };
  for (const Step& s : steps) {
    click(s.button);
    EXPECT_EQ(app->waveformInterval(), s.waveform) << s.button;
    EXPECT_EQ(app->timeInterval(), s.time) << s.button;
    EXPECT_EQ(app->waveformTimer().isActive(), s.waveform != 0) << s.button;
    EXPECT_EQ(app->timeTimer().isActive(), s.time != 0) << s.button;
  }
  EXPECT_TRUE(messages.messages.empty());
  // The waveform timer ticks often enough for a smooth picture.
  EXPECT_LE(RecorderApp::kWaveformTickMs, 33);
}

TEST_F(RecorderFixture, WithoutAnInputDeviceRecordStartsNoTimers) {
  inputs.setCount(0);
  startShown();
  EXPECT_FALSE(app->monitor().isRunning());
  click(L::kRecordButton);
  EXPECT_EQ(app->waveformInterval(), 0);
  EXPECT_EQ(app->timeInterval(), 0);
  EXPECT_FALSE(app->control().hasTake());
}

TEST_F(RecorderFixture, TheListsChooseTheNextTakesFormat) {
  startShown();
  choose(L::kChannelsList, 2);
  choose(L::kRateList, 44100);
  // Each choice opens the device for the next take ahead in it; Record opens nothing more.
  const std::size_t opened = inputs.openedFormats().size();
  click(L::kRecordButton);
  ASSERT_EQ(inputs.openedFormats().size(), opened);
  EXPECT_EQ(inputs.openedFormats().back().channels, 2);
  EXPECT_EQ(inputs.openedFormats().back().samplesPerSecond, 44100u);
  EXPECT_EQ(inputs.openedFormats().back().bitsPerSample, 16);
  EXPECT_TRUE(inputs.started());
  // A change during the take waits for the next Record.
  choose(L::kBitsList, 8);
  EXPECT_EQ(app->control().takeFormat().bitsPerSample, 16);
  // A list without a selection makes the whole choice invalid: the format in force stays.
  app->window().list(L::kRateList)->setCurrentIndex(-1);
  choose(L::kChannelsList, 1);
  EXPECT_EQ(app->control().format(), (RecordingFormat{2, 44100, 8}));
}

TEST_F(RecorderFixture, WaveformTickCopiesTheMonitorsBlockWhileRecording) {
  startShown();
  std::vector<std::uint8_t> block;
  for (int k = 0; k < 2048; ++k) {
    const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>((k % 2 ? 1 : -1) * k * 10));
    block.push_back(static_cast<std::uint8_t>(v));
    block.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  LineChart& chart = *app->window().chart();
  // Not recording: the chart stays as it is, though the monitor captures.
  inputs.capture(block);
  app->waveformTick();
  EXPECT_EQ(chart.point(7), 0.0);

  click(L::kRecordButton);
  QTest::qWait(50);  // the monitor's worker hands its block back
  inputs.capture(block);
  QApplication::processEvents();
  const long long paintsBefore = chart.paintCount();
  app->waveformTimer().stop();
  app->waveformTick();
  for (int k : {0, 1, 2, 7, 2047}) EXPECT_EQ(chart.point(k), (k % 2 ? 1 : -1) * k * 10) << k;
  // Drawn once for the whole block.
  QApplication::processEvents();
  EXPECT_EQ(chart.paintCount(), paintsBefore + 1);
}

TEST_F(RecorderFixture, TitleShowsTheElapsedSecondsOfTheTake) {
  startShown();
  click(L::kRecordButton);
  inputs.capture(8250, 0);
  app->timeTick();
  EXPECT_EQ(title(), "已经录制时间(秒):0.52");
  inputs.capture(16000 - 8250, 0);
  app->timeTick();
  EXPECT_EQ(title(), "已经录制时间(秒):1");
  click(L::kPauseButton);
  EXPECT_EQ(title(), "已经录制时间(秒):1");  // kept after Pause
  // At stereo 44100 16 the same second shows the same number.
  click(L::kStopButton);
  choose(L::kChannelsList, 2);
  choose(L::kRateList, 44100);
  click(L::kRecordButton);
  inputs.capture(176400, 0);
  app->timeTick();
  EXPECT_EQ(title(), "已经录制时间(秒):1");
  // The timer itself updates the title.
  inputs.capture(176400, 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return title() == "已经录制时间(秒):2"; }, 2000));
}

TEST_F(RecorderFixture, SaveAsksForAFileAndReportsWhatWentWrong) {
  testing::TempDir dir;
  startShown();
  // Nothing recorded yet: a notice, no dialog.
  click(L::kSaveButton);
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text, std::string(L::kNothingToSave));
  EXPECT_EQ(messages.messages[0].title, std::string(L::kNoticeTitle));
  EXPECT_TRUE(dialog.shown.empty());

  click(L::kRecordButton);
  inputs.capture(5000, 0x40);
  // Cancelled: nothing happens, the take goes on.
  click(L::kSaveButton);
  ASSERT_EQ(dialog.shown.size(), 1u);
  EXPECT_EQ(dialog.shown[0].filterName, "声音文件");
  EXPECT_EQ(dialog.shown[0].filterPattern, "*.wav");
  EXPECT_EQ(dialog.shown[0].defaultSuffix, "wav");
  EXPECT_TRUE(app->control().isRecording());

  dialog.path = dir.file("第一条.wav");
  click(L::kSaveButton);
  EXPECT_EQ(testing::fileBytes(*dialog.path).size(), 5044u);
  EXPECT_EQ(messages.messages.size(), 1u);  // success says nothing
  EXPECT_FALSE(app->control().isRecording());
  // The timers run on until Pause or Stop; the title then shows 0.
  EXPECT_EQ(app->timeInterval(), 100);
  app->timeTick();
  EXPECT_EQ(title(), "已经录制时间(秒):0");

  dialog.path = dir.file("没有这个文件夹/take.wav");
  click(L::kSaveButton);
  ASSERT_EQ(messages.messages.size(), 2u);
  EXPECT_EQ(messages.messages[1].text, "保存失败：" + *dialog.path);
  EXPECT_EQ(messages.messages[1].title, std::string(L::kNoticeTitle));
}

TEST_F(RecorderFixture, ClosingAsksOnlyWhenATakeWouldBeLost) {
  struct Case {
    const char* what;
    bool record;  // record a take with frames
    bool save;    // then save it
    bool answer;  // Yes to the question
    bool asked;
    bool closes;
  };
  const Case cases[] = {
      {"nothing recorded", false, false, true, false, true},
      {"unsaved take, No", true, false, false, true, false},
      {"unsaved take, Yes", true, false, true, true, true},
      {"saved take", true, true, false, false, true},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    questions = fakes::ScriptedQuestionBox();
    questions.answer = c.answer;
    startShown();
    if (c.record) {
      click(L::kRecordButton);
      inputs.capture(3000, 1);
    }
    if (c.save) {
      dialog.path = dir.file("t.wav");
      click(L::kSaveButton);
    }
    // Esc closes like the close box.
    QTest::keyClick(&app->window(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(questions.asked.size(), c.asked ? 1u : 0u) << c.what;
    if (c.asked) {
      EXPECT_EQ(questions.asked[0].text, std::string(L::kUnsavedQuestion));
      EXPECT_EQ(questions.asked[0].title, std::string(L::kNoticeTitle));
    }
    EXPECT_EQ(app->window().isVisible(), !c.closes) << c.what;
    EXPECT_EQ(app->monitor().isRunning(), !c.closes) << c.what;
    app.reset();
  }
}

// The sound server ends during a take: the host is told once, what was captured stays for
// saving, and Record works again once the server is back.
TEST_F(RecorderFixture, ASoundServerThatGoesMidTakeIsToldOnceAndTheTakeKept) {
  testing::TempDir dir;
  startShown();
  click(L::kRecordButton);
  inputs.capture(3000, 9);
  inputs.setServerGone(true);
  inputs.capture(1000, 9);  // nothing arrives any more
  app->timeTick();
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text, "录音中断：声音服务已断开");
  EXPECT_EQ(messages.messages[0].title, "提示：");
  EXPECT_EQ(app->timeInterval(), 0);
  EXPECT_EQ(app->waveformInterval(), 0);
  // Once: later ticks and buttons say nothing more.
  app->timeTick();
  app->waveformTick();
  click(L::kResumeButton);
  click(L::kPauseButton);
  EXPECT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(app->control().takeBytes().size(), 3000u);

  dialog.path = dir.file("kept.wav");
  click(L::kSaveButton);
  EXPECT_EQ(testing::fileBytes(*dialog.path).size(), 3044u);
  EXPECT_EQ(messages.messages.size(), 1u);

  // The server is back: a new take, with the timers and a new capture for the waveform.
  inputs.setServerGone(false);
  const std::size_t opened = inputs.openedFormats().size();
  click(L::kRecordButton);
  EXPECT_EQ(inputs.openedFormats().size(), opened + 2);
  EXPECT_EQ(app->timeInterval(), 100);
  EXPECT_TRUE(app->monitor().isRunning());
  inputs.capture(2000, 5);
  app->control().stop();
  EXPECT_EQ(app->control().takeBytes().size(), 2000u);
  EXPECT_TRUE(questions.asked.empty());
}

// Gone while the take is paused (no timer runs): Resume finds it out and says so.
TEST_F(RecorderFixture, ASoundServerThatGoesDuringAPauseIsToldAtResume) {
  startShown();
  click(L::kRecordButton);
  inputs.capture(5000, 3);
  click(L::kPauseButton);
  inputs.setServerGone(true);
  click(L::kResumeButton);
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text, "录音中断：声音服务已断开");
  EXPECT_EQ(app->timeInterval(), 0);
  EXPECT_EQ(app->control().takeBytes().size(), 5000u);
  EXPECT_TRUE(app->control().hasUnsavedFrames());
}

// Record over a take nobody saved asks first; No keeps that take as it was.
TEST_F(RecorderFixture, RecordingAgainAsksBeforeAnUnsavedTakeIsDropped) {
  struct Case {
    const char* what;
    bool frames;  // the first take captured something
    bool save;    // and was saved
    bool answer;
    bool asked;
    bool newTake;  // the second click started a new take
  };
  const Case cases[] = {
      {"empty take", false, false, false, false, true},
      {"unsaved take, No", true, false, false, true, false},
      {"unsaved take, Yes", true, false, true, true, true},
      {"saved take", true, true, false, false, true},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    questions = fakes::ScriptedQuestionBox();
    questions.answer = c.answer;
    startShown();
    click(L::kRecordButton);
    if (c.frames) inputs.capture(3000, 7);
    if (c.save) {
      dialog.path = dir.file("t.wav");
      click(L::kSaveButton);
    }
    click(L::kRecordButton);
    ASSERT_EQ(questions.asked.size(), c.asked ? 1u : 0u) << c.what;
    if (c.asked) {
      EXPECT_EQ(questions.asked[0].text, "录音尚未保存，确定要重新录音吗？");
      EXPECT_EQ(questions.asked[0].title, "提示：");
    }
    // A new take starts with nothing to lose.
    EXPECT_EQ(app->control().hasUnsavedFrames(), !c.newTake) << c.what;
    if (!c.newTake) {
      // The take goes on as it was: still capturing, nothing dropped.
      EXPECT_TRUE(app->control().isRecording()) << c.what;
      inputs.capture(1000, 7);
      app->control().stop();
      EXPECT_EQ(app->control().takeBytes().size(), 4000u) << c.what;
    }
    app.reset();
  }
}

// A take an earlier run left unsaved is offered once the window shows: Yes saves it through
// the save dialog, a cancelled dialog keeps it as the current take, No throws it away.
TEST_F(RecorderFixture, ATakeLeftByAnEarlierRunIsOfferedForSaving) {
  testing::TempDir dir;
  const std::string left = spool.path() + "/take-999999999-0.wav";  // no such process runs
  auto leaveTake = [&] {
    std::string file(reinterpret_cast<const char*>(wavHeader(platform::pcmFormat(2, 11025, 8), 0).data()), 44);
    for (std::size_t at : {4, 40}) file.replace(at, 4, std::string(4, '\0'));
    file += std::string(1001, '\x55');  // a crash mid-frame: the last byte is no whole frame
    testing::writeBytes(left, file);
  };
  struct Case {
    const char* what;
    bool answer;
    std::optional<std::string> path;
    bool saved, kept;
  };
  const Case cases[] = {
      {"Yes, saved", true, dir.file("found.wav"), true, false},
      {"Yes, dialog cancelled", true, std::nullopt, false, true},
      {"No", false, std::nullopt, false, false},
  };
  for (const Case& c : cases) {
    leaveTake();
    questions = fakes::ScriptedQuestionBox();
    questions.answer = c.answer;
    dialog = fakes::ScriptedSaveDialog();
    dialog.path = c.path;
    make();
    ASSERT_EQ(app->startAndShow(), RecorderApp::Outcome::Running);
    ASSERT_EQ(questions.asked.size(), 1u) << c.what;
    EXPECT_EQ(questions.asked[0].text, "发现未保存的录音，是否保存？");
    EXPECT_EQ(questions.asked[0].title, "提示：");
    EXPECT_EQ(dialog.shown.size(), c.answer ? 1u : 0u) << c.what;
    if (c.saved) {
      const std::string file = testing::fileBytes(*c.path);
      EXPECT_EQ(file.size(), 44u + 1000) << c.what;
      EXPECT_EQ(file.substr(22, 2), std::string("\x02\x00", 2));
    }
    EXPECT_EQ(app->control().hasUnsavedFrames(), c.kept) << c.what;
    app.reset();
    EXPECT_FALSE(std::filesystem::exists(left)) << c.what << ": the recorder ended, the take went with it";
  }
  // Nothing left: nothing asked.
  questions = fakes::ScriptedQuestionBox();
  make();
  app->startAndShow();
  EXPECT_TRUE(questions.asked.empty());
}

// A take that cannot be kept on disk any more stops with a message; what was kept is saved.
TEST_F(RecorderFixture, ATakeThatCannotBeKeptStopsWithAMessage) {
  testing::TempDir dir;
  startShown();
  click(L::kRecordButton);
  inputs.capture(8192, 0x11);
  // A full disk, simulated by the largest file the process may write.
  rlimit before{};
  getrlimit(RLIMIT_FSIZE, &before);
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = before;
  small.rlim_cur = 44 + 8192;
  setrlimit(RLIMIT_FSIZE, &small);
  inputs.capture(8192, 0x22);
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, oldHandler);
  app->timeTick();
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text, "录音失败：磁盘空间不足");
  EXPECT_EQ(messages.messages[0].title, "提示：");
  EXPECT_EQ(app->timeInterval(), 0) << "the take stopped";
  app->timeTick();
  EXPECT_EQ(messages.messages.size(), 1u) << "said once";
  dialog.path = dir.file("kept.wav");
  click(L::kSaveButton);
  EXPECT_EQ(testing::fileBytes(*dialog.path).size(), 44u + 8192);

  // A place for takes that cannot be made: Record says so at once.
  testing::writeBytes(dir.file("file"), "x");
  app.reset();
  messages.messages.clear();
  app = std::make_unique<RecorderApp>(
      RecorderServices{processes, messages, questions, inputs, &dialog, nullptr, dir.file("file") + "/spool"});
  ASSERT_EQ(app->start(), RecorderApp::Outcome::Running);
  click(L::kRecordButton);
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text, "录音失败：磁盘空间不足");
}

}  // namespace
}  // namespace qelvo::recorder

namespace qelvo::recorder {
namespace {

// Rows of the plotting area that hold green pixels.
std::pair<int, int> greenRows(LineChart& chart) {
  const QImage image = chart.grab().toImage();
  int top = image.height(), bottom = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.green() > 200 && c.red() < 60 && c.blue() < 60) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  return {top, bottom};
}

TEST(LineChartDrawing, GreenOnBlackFromZeroToFullScaleNegativesAtZero) {
  LineChart chart;
  chart.resize(389, 189);
  chart.setPointCount(2048);
  const QRect plot = chart.plotArea();
  // Silence: one flat line at 0, on the plotting area's bottom row.
  chart.redraw();
  EXPECT_EQ(greenRows(chart), std::make_pair(plot.bottom(), plot.bottom()));
  // A loud tone: its positive peaks reach the top, its negative half stays at 0.
  for (int k = 0; k < 2048; ++k) chart.setPoint(k, k % 8 < 4 ? 32767.0 : -32768.0);
  EXPECT_EQ(greenRows(chart), std::make_pair(plot.top(), plot.bottom()));
  // The axis area, title and axes do not show.
  const QImage image = chart.grab().toImage();
  for (const QPoint p : {QPoint(5, 5), QPoint(20, plot.top()), QPoint(20, plot.bottom()), QPoint(chart.width() / 2, 8)})
    EXPECT_EQ(image.pixelColor(p), QColor(Qt::black)) << p.x() << "," << p.y();
  EXPECT_FALSE(chart.setPoint(2048, 1.0));
  EXPECT_FALSE(chart.setPoint(-1, 1.0));
}

}  // namespace
}  // namespace qelvo::recorder
