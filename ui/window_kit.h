#pragma once
// The one way a window is built from its table and its events bound: every control kind made
// and dressed the same way (geometry, caption, colours, font, cursor, visibility, page, parent),
// and every binding connected by the control's object name. The kit carries no pictures,
// cursors or fonts of its own: a window passes what its table names (ControlLook).

#include <QCursor>
#include <QFont>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <functional>
#include <span>
#include <string_view>

#include "ui/layout_types.h"

class QWidget;

namespace qelvo::ui {

// A control's object name (a layout constant) as Qt text.
inline QString objectName(std::string_view name) {
  return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// What the table names that the kit does not carry. Left empty: the toolkit's default font,
// the control's own cursor, no picture.
struct ControlLook {
  std::function<QFont(FontKind)> font;
  std::function<QCursor(CursorKind)> cursor;
  std::function<QPixmap(Picture)> picture;
  bool fixedCells = false;  // transparent labels draw each character in a cell of its own width
  // Makes a control of kind Custom (the kit dresses it afterwards).
  std::function<QWidget*(const ControlSpec& spec, QWidget* parent)> custom;
};

// The built controls of one window, by object name (widgets and timers).
class Controls {
 public:
  QObject* find(std::string_view name) const { return byName_.value(objectName(name), nullptr); }
  QObject* find(const QString& name) const { return byName_.value(name, nullptr); }
  template <class T>
  T* find(std::string_view name) const {
    return qobject_cast<T*>(find(name));
  }
  QWidget* widget(const QString& name) const;
  void add(QObject* control) { byName_.insert(control->objectName(), control); }

 private:
  QHash<QString, QObject*> byName_;
};

// Makes the controls of `table` on `window`: from the bottom of the stack up, so that each lies
// above the rows after it; controls of a page or of a parent after the rest.
Controls buildControls(QWidget& window, std::span<const ControlSpec> table, const ControlLook& look = {});

using EventHandler = std::function<void(const MouseArgs& args)>;

// Connects `trigger` of the named control to `handler`, run with `context`. False when the
// control does not exist or has no such event.
bool connectEvent(const Controls& controls, std::string_view control, Trigger trigger, QObject* context,
                  EventHandler handler);

// Binds every row of a window's binding table (rows with `control` and `trigger`): `handlerFor(row)` gives the row's
// handler, or an empty one when the window has none for it. Returns the rows that did not resolve, as text.
template <class Table, class HandlerFor>
QStringList bindEvents(const Controls& controls, const Table& table, QObject* context, HandlerFor handlerFor) {
  QStringList unresolved;
  for (const auto& row : table) {
    EventHandler handler = handlerFor(row);
    if (!handler) {
      unresolved << objectName(row.control) + QStringLiteral(": no handler");
    } else if (!connectEvent(controls, row.control, row.trigger, context, std::move(handler))) {
      unresolved << objectName(row.control) + QStringLiteral(": no such control or event");
    }
  }
  return unresolved;
}

// A window whose bindings did not all resolve is a mistake in its tables: a debug build stops
// there, naming them; a release build runs without them (tests check every window).
void requireResolved(const QString& window, const QStringList& unresolved);

}  // namespace qelvo::ui
