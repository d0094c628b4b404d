/*
 * Checks the olive look by drawing real widgets into images and reading their pixels, next to
 * direct checks of the style sheet text. The look can be applied to one window or to the whole
 * application, and the tests cover both routes. The fixture builds and shows a fresh window for
 * each test; the test then applies the look, lets pending events run and samples the result. Only
 * the application-wide style sheet outlives a window, so it is cleared after each test.
 */
#include "ui/olive_look.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include "board_window_fixture.h"
#include "ui/image_button.h"
#include "ui/pictures.h"
#include "ui/transparent_label.h"

namespace qelvo::testing {
namespace {

namespace olive = ui::olive;

// A window with one of each kind of control the look covers, and the board's own two kinds it
// must leave alone.
class OliveLookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(300, 200);
    window.setStyleSheet(QString());
    button = new QPushButton(QStringLiteral("确认"), &window);
    button->setGeometry(10, 10, 60, 22);
    edit = new QLineEdit(&window);
    edit->setGeometry(10, 40, 120, 20);
    list = new QListWidget(&window);
    list->addItems({QStringLiteral("一"), QStringLiteral("二")});
    list->setGeometry(10, 70, 120, 60);
    combo = new QComboBox(&window);
    combo->addItems({QStringLiteral("8000"), QStringLiteral("44100")});
    combo->setGeometry(10, 140, 120, 22);
    label = new ui::TransparentLabel(&window);
    label->setTextColour(Qt::black);
    label->setLayoutRect(QRect(150, 10, 120, 20));
    label->setText(QStringLiteral("请设置密码："));
    image = new ui::ImageButton(&window);
    image->setPicture(ui::pictures::volumeKnob());
    image->setGeometry(150, 40, 30, 8);
    showAndWait(window);
  }
  // Without this reset, the application-wide look would carry over into the next test in the
  // process, where the check that the edit starts without it would fail.
  void TearDown() override { qApp->setStyleSheet(QString()); }

  // Samples the leftmost column at half height, away from the corners: an edit 20 pixels high is
  // read at (0, 10) when the device pixel ratio is 1.
  static QColor leftEdge(QWidget* widget) {
    const QImage shot = widget->grab().toImage();
    return shot.pixelColor(0, shot.height() / 2);
  }

  // Owns the controls below as their Qt parent, so the raw pointers are never deleted here.
  QWidget window;
  QPushButton* button = nullptr;
  QLineEdit* edit = nullptr;
  QListWidget* list = nullptr;
  QComboBox* combo = nullptr;
  ui::TransparentLabel* label = nullptr;
  ui::ImageButton* image = nullptr;
};

TEST_F(OliveLookTest, FramesTheStandardControlsInOlive) {
  olive::applyOliveLook(window);
  // With the focus on the edit, the button is drawn with its ordinary border; it takes the focus
  // at the end to show the other colour.
  edit->setFocus();
  QCoreApplication::processEvents();
  for (QWidget* field : {static_cast<QWidget*>(edit), static_cast<QWidget*>(list), static_cast<QWidget*>(combo)}) {
    EXPECT_EQ(leftEdge(field), olive::kFieldBorder) << field->metaObject()->className();
    EXPECT_TRUE(olive::hasOliveLook(*field));
  }
  const QImage face = button->grab().toImage();
  EXPECT_EQ(face.pixelColor(0, face.height() / 2), olive::kButtonBorder);
  // A light face that darkens towards the bottom.
  const QColor top = face.pixelColor(face.width() / 2, 2);
  // For the 22-pixel button the samples lie in rows 2 and 19, inside the frame at both ends.
  const QColor bottom = face.pixelColor(face.width() / 2, face.height() - 3);
  EXPECT_GT(top.lightness(), 240);
  EXPECT_LT(bottom.lightness(), top.lightness());

  button->setFocus();
  QCoreApplication::processEvents();
  EXPECT_EQ(leftEdge(button), olive::kFocusBorder);
}

TEST_F(OliveLookTest, LeavesTheBoardsOwnControlsAsTheyWere) {
  const QImage labelBefore = label->grab().toImage();
  const QImage imageBefore = image->grab().toImage();
  const QColor editBefore = leftEdge(edit);
  olive::applyOliveLook(window);
  QCoreApplication::processEvents();
  EXPECT_NE(leftEdge(edit), editBefore);  // the look did arrive
  EXPECT_EQ(label->grab().toImage(), labelBefore);
  EXPECT_EQ(image->grab().toImage(), imageBefore);
}

TEST_F(OliveLookTest, ApplyingAgainChangesNothingAndKeepsOtherRules) {
  // A rule set beforehand must stay at the front of the sheet, and the second call must not append
  // the look again.
  window.setStyleSheet(QStringLiteral("QLabel { color: red; }"));
  olive::applyOliveLook(window);
  const QString once = window.styleSheet();
  olive::applyOliveLook(window);
  EXPECT_EQ(window.styleSheet(), once);
  EXPECT_TRUE(once.startsWith(QStringLiteral("QLabel { color: red; }")));
}

// Program-wide, the look reaches windows that exist already and those made afterwards.
TEST_F(OliveLookTest, EverywhereReachesLaterWindowsToo) {
  EXPECT_FALSE(olive::hasOliveLook(*edit));
  olive::applyOliveLookEverywhere();
  olive::applyOliveLookEverywhere();
  EXPECT_EQ(qApp->styleSheet().count(QStringLiteral("QPushButton {")), 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(leftEdge(edit), olive::kFieldBorder);

  // Created after the look was applied and never passed to it, so its edit can only get the border
  // through the application.
  QWidget later;
  auto* laterEdit = new QLineEdit(&later);
  laterEdit->setGeometry(0, 0, 100, 20);
  later.resize(120, 40);
  showAndWait(later);
  EXPECT_TRUE(olive::hasOliveLook(*laterEdit));
  EXPECT_EQ(leftEdge(laterEdit), olive::kFieldBorder);
}

}  // namespace
}  // namespace qelvo::testing
