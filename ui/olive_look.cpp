/*
 * Fills the scheme's colours into a style sheet template and sets the result on one window or on
 * the whole application. A marker at the head of the sheet records that the look is there:
 * withLook() checks it before adding the rules, and hasOliveLook() searches for it.
 */
#include "ui/olive_look.h"

#include <QApplication>
#include <QWidget>

namespace qelvo::ui::olive {
namespace {

// A style sheet comment, so it has no effect on drawing. styleSheet() must keep it in its result,
// or applying the look twice would append the rules twice.
const QString kMarker = QStringLiteral("/* olive look */");

QString hex(const QColor& colour) { return colour.name(QColor::HexRgb); }

// Adds the look to a sheet that may already hold other rules; a sheet that has it stays.
QString withLook(const QString& sheet) {
  if (sheet.contains(kMarker)) return sheet;
  // The look goes after the existing rules, so it wins over earlier ones of equal specificity.
  return sheet.isEmpty() ? styleSheet() : sheet + QLatin1Char('\n') + styleSheet();
}

}  // namespace

QString styleSheet() {
  const QString field = hex(kFieldBorder);
  const QString button = hex(kButtonBorder);
  const QString hot = hex(kHotBorder);
  const QString selection = hex(kSelection);
  const QString faceTop = hex(kButtonFaceTop);
  const QString faceBottom = hex(kButtonFaceBottom);
  // The placeholders follow the order of the arguments, %1 for the field border up to %7 for the
  // focus border. The :hover:focus rule is needed because :focus comes after :hover with equal
  // weight and would otherwise hide the hot border on a focused button.
  return kMarker + QStringLiteral(R"(
QPushButton {
  color: #000000;
  border: 1px solid %2;
  border-radius: 3px;
  padding: 0px 4px;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %5, stop:0.85 %6, stop:1 #c9d3ab);
}
QPushButton:hover { border-color: %3; }
QPushButton:focus { border-color: %7; }
QPushButton:hover:focus { border-color: %3; }
QPushButton:pressed {
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #d3dbb9, stop:1 #eef1e1);
}
QPushButton:disabled { color: #aca899; border-color: #c9d1b6; background: #f5f4ea; }

QLineEdit, QPlainTextEdit, QTextEdit {
  color: #000000;
  background: #ffffff;
  border: 1px solid %1;
  selection-background-color: %4;
  selection-color: #ffffff;
}
QLineEdit:disabled, QPlainTextEdit:disabled, QTextEdit:disabled {
  color: #aca899;
  background: #f5f4ea;
}

QListView, QTreeView, QTableView {
  color: #000000;
  background: #ffffff;
  border: 1px solid %1;
  selection-background-color: %4;
  selection-color: #ffffff;
}

QComboBox {
  color: #000000;
  background: #ffffff;
  border: 1px solid %1;
  padding: 0px 2px;
  selection-background-color: %4;
  selection-color: #ffffff;
}
QComboBox:disabled { color: #aca899; background: #f5f4ea; }
QComboBox QAbstractItemView {
  border: 1px solid %1;
  selection-background-color: %4;
  selection-color: #ffffff;
}

QCheckBox, QRadioButton { color: #000000; }
)")
                       .arg(field, button, hot, selection, faceTop, faceBottom, hex(kFocusBorder));
}

void applyOliveLook(QWidget& topLevel) { topLevel.setStyleSheet(withLook(topLevel.styleSheet())); }

void applyOliveLookEverywhere() {
  // Does nothing when no QApplication exists yet, as the cast then gives null.
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
    app->setStyleSheet(withLook(app->styleSheet()));
  }
}

bool hasOliveLook(const QWidget& widget) {
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
      app && app->styleSheet().contains(kMarker)) {
    return true;
  }
  // Climbs from the widget itself through its parents, because a style sheet set on a parent also
  // applies to its children.
  for (const QWidget* w = &widget; w; w = w->parentWidget()) {
    if (w->styleSheet().contains(kMarker)) return true;
  }
  return false;
}

}  // namespace qelvo::ui::olive
