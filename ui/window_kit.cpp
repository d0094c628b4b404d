/*
 * Builds a window's controls from a table and connects their events to handlers. buildControls
 * sorts the rows into creation order, finds each one's parent, has makeWidget create the widget
 * for its kind and dress apply the shared properties, then registers the result by name.
 * connectEvent later looks controls up by those names, so it can only follow the build. Rows that
 * yield no widget are skipped without an error; a binding to one shows up when connectEvent
 * returns false.
 */
#include "ui/window_kit.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "ui/image_button.h"
#include "ui/note_box.h"
#include "ui/page_container.h"
#include "ui/transparent_label.h"

namespace qelvo::ui {
namespace {

QRect qrect(const Rect& r) { return {r.left, r.top, r.width, r.height}; }

QColor qcolour(std::uint32_t rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb)); }

bool hasColour(const ControlSpec& spec) { return spec.colour != kNoColour; }

// An edit's text in the control's colour, on white.
void paintEdit(QWidget* edit, const ControlSpec& spec) {
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Base, Qt::white);
  if (hasColour(spec)) palette.setColor(QPalette::Text, qcolour(spec.colour));
  edit->setPalette(palette);
}

// Creates the widget as a child of `parent`, which then owns it. The result is null for a timer,
// which buildControls makes itself, and for a custom control when the look has no maker for it.
// Names, and for most kinds geometry and font, are applied afterwards.
QWidget* makeWidget(const ControlSpec& spec, QWidget* parent, const ControlLook& look, int pageCount) {
  const QString caption = objectName(spec.caption);
  switch (spec.kind) {
    case ControlKind::TransparentLabel: {
      auto* label = new TransparentLabel(parent);
      if (look.font) label->setTextFont(look.font(spec.font));
      label->setFixedCells(look.fixedCells);
      label->setTextColour(qcolour(spec.colour));
      label->setText(caption);
      label->setLayoutRect(qrect(spec.rect));
      return label;
    }
    case ControlKind::ImageButton: {
      auto* button = new ImageButton(parent);
      if (look.picture) button->setPicture(look.picture(spec.picture));
      return button;
    }
    case ControlKind::Label: {
      auto* label = new QLabel(caption, parent);
      label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      label->setWordWrap(false);
      if (hasColour(spec)) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, qcolour(spec.colour));
        label->setPalette(palette);
      }
      return label;
    }
    case ControlKind::SystemVolume: return new QWidget(parent);
    case ControlKind::PageContainer: return new PageContainer(pageCount, parent);
    case ControlKind::PushButton: {
      auto* button = new QPushButton(caption, parent);
      button->setFocusPolicy(Qt::StrongFocus);
      return button;
    }
    case ControlKind::PasswordBox: {
      auto* edit = new QLineEdit(parent);
      edit->setFrame(true);
      paintEdit(edit, spec);
      edit->setEchoMode(QLineEdit::Password);
      edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));  // "*"
      return edit;
    }
    case ControlKind::TextArea: {
      auto* edit = new NoteBox(parent);
      edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
      edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
      edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      edit->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
      paintEdit(edit, spec);
      // The selection is hidden while the box has no focus.
      QPalette palette = edit->palette();
      palette.setColor(QPalette::Inactive, QPalette::Highlight, Qt::white);
      // Copies the text colour that paintEdit has set, so this has to come after that call. With a
      // white highlight and unchanged text colour, inactive selected text looks like the rest.
      palette.setColor(QPalette::Inactive, QPalette::HighlightedText, palette.color(QPalette::Text));
      edit->setPalette(palette);
      edit->setFocusPolicy(Qt::StrongFocus);
      return edit;
    }
    case ControlKind::DropDown: {
      auto* list = new QComboBox(parent);
      list->setEditable(false);
      list->setView(new QListView(list));
      list->setMaxVisibleItems(8);
      for (const ListItem& item : spec.items) list->addItem(objectName(item.text), item.value);
      // Adding to an empty combo box selects the first item; this clears the choice again, so the
      // list starts with nothing selected.
      list->setCurrentIndex(-1);
      return list;
    }
    case ControlKind::ShapeBox: {
      auto* frame = new QFrame(parent);
      frame->setFrameShape(QFrame::Box);
      frame->setFrameShadow(QFrame::Plain);
      frame->setLineWidth(1);
      frame->setFocusPolicy(Qt::NoFocus);
      return frame;
    }
    case ControlKind::Custom: return look.custom ? look.custom(spec, parent) : nullptr;
    case ControlKind::Timer: return nullptr;
  }
  return nullptr;
}

// Geometry, font, cursor and visibility, the same for every kind.
void dress(QWidget* widget, const ControlSpec& spec, const ControlLook& look) {
  // makeWidget has already given this kind its font and rectangle. Calling setGeometry here would
  // bypass the label's stored layout rectangle and its overflow companion, so only the cursor is
  // left to set.
  if (auto* label = qobject_cast<TransparentLabel*>(widget)) {
    if (look.cursor) label->setHitCursor(look.cursor(spec.cursor));
  } else {
    if (auto* pages = qobject_cast<PageContainer*>(widget)) {
      pages->setArea(qrect(spec.rect));
    } else {
      widget->setGeometry(qrect(spec.rect));
    }
    if (look.font && spec.font != FontKind::None) {
      widget->setFont(look.font(spec.font));
      // A list's items are drawn in its pop-up's view, which takes the system's font for item
      // views unless it is given one.
      if (auto* list = qobject_cast<QComboBox*>(widget)) list->view()->setFont(widget->font());
    }
    if (look.cursor) {
      if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
        // The viewport covers the text and has a cursor of its own, so one set on the edit itself
        // would not show there.
        edit->viewport()->setCursor(look.cursor(spec.cursor));
      } else {
        widget->setCursor(look.cursor(spec.cursor));
      }
    }
  }
  // There is no matching show: a child that was not hidden explicitly appears together with its
  // parent. For a transparent label, hide also reaches its overriding setVisible, which hides the
  // overflow companion.
  if (!spec.visible) widget->hide();
}

// The highest page number plus one, not the number of pages in use: controls on pages 0 and 2
// alone give 3, and page 1 stays empty.
int pageCountOf(std::span<const ControlSpec> table) {
  int pages = 0;
  for (const ControlSpec& spec : table) pages = std::max(pages, spec.page + 1);
  return pages;
}

}  // namespace

// Null for a timer, which is registered as an object but is no widget.
QWidget* Controls::widget(const QString& name) const { return qobject_cast<QWidget*>(find(name)); }

Controls buildControls(QWidget& window, std::span<const ControlSpec> table, const ControlLook& look) {
  // A widget created later lies above its earlier siblings: create from the bottom up, and the
  // holders (window-level controls) before what they hold.
  std::vector<const ControlSpec*> order;
  // The table lists upper controls first, so each group is reversed. With a page container A, a
  // window-level B and a control C on page 0, listed in that order, creation runs B, A, C: A lies
  // above B, and C finds its page ready.
  for (const ControlSpec& spec : table)
    if (spec.page == kWindowLevel && spec.parent.empty()) order.push_back(&spec);
  std::reverse(order.begin(), order.end());
  std::vector<const ControlSpec*> held;
  // A holder that is itself held must stand after its children in the table, since the reversal
  // creates later rows first. Otherwise the lookup by parent name finds nothing and the child is
  // skipped.
  for (const ControlSpec& spec : table)
    if (spec.page != kWindowLevel || !spec.parent.empty()) held.push_back(&spec);
  std::reverse(held.begin(), held.end());
  order.insert(order.end(), held.begin(), held.end());

  Controls controls;
  PageContainer* pages = nullptr;
  const int pageCount = pageCountOf(table);
  for (const ControlSpec* spec : order) {
    // Timers take no part in stacking and belong to the window whatever page or parent the row
    // names. The timer is left stopped, with no interval set here.
    if (spec->kind == ControlKind::Timer) {
      auto* timer = new QTimer(&window);
      timer->setObjectName(objectName(spec->name));
      controls.add(timer);
      continue;
    }
    QWidget* parent = &window;
    // A named parent takes precedence over the page number.
    if (!spec->parent.empty()) {
      parent = controls.widget(objectName(spec->parent));
    } else if (spec->page != kWindowLevel) {
      // Refers to the container created last so far; without one, controls on pages have no parent
      // and are left out.
      parent = pages ? pages->page(spec->page) : nullptr;
    }
    if (!parent) continue;
    QWidget* widget = makeWidget(*spec, parent, look, pageCount);
    if (!widget) continue;
    widget->setObjectName(objectName(spec->name));
    dress(widget, *spec, look);
    if (auto* container = qobject_cast<PageContainer*>(widget)) pages = container;
    controls.add(widget);
  }
  return controls;
}

// Connects one control's event to the handler and returns false when the control is missing or its
// kind does not offer that trigger. The connection keeps its own copy of the handler and ends when
// either the control or `context` is destroyed, so `context` should be something that lives as
// long as what the handler uses.
bool connectEvent(const Controls& controls, std::string_view control, Trigger trigger, QObject* context,
                  EventHandler handler) {
  QObject* target = controls.find(control);
  auto run = [handler = std::move(handler)](const MouseArgs& args) { handler(args); };
  // For signals without mouse data: the handler gets a default MouseArgs, and the checked flag
  // that clicked carries is dropped.
  auto plain = [run] { run({}); };
  if (auto* label = qobject_cast<TransparentLabel*>(target)) {
    if (trigger == Trigger::LeftPressed)
      return bool(QObject::connect(label, &TransparentLabel::leftPressed, context, run));
    if (trigger == Trigger::LeftReleased)
      return bool(QObject::connect(label, &TransparentLabel::leftReleased, context, run));
  } else if (auto* button = qobject_cast<ImageButton*>(target)) {
    if (trigger == Trigger::LeftPressed) return bool(QObject::connect(button, &ImageButton::leftPressed, context, run));
    if (trigger == Trigger::MouseMoved) return bool(QObject::connect(button, &ImageButton::mouseMoved, context, run));
    if (trigger == Trigger::LeftReleased)
      return bool(QObject::connect(button, &ImageButton::leftReleased, context, run));
  } else if (auto* push = qobject_cast<QPushButton*>(target)) {
    if (trigger == Trigger::Clicked) return bool(QObject::connect(push, &QPushButton::clicked, context, plain));
  } else if (auto* timer = qobject_cast<QTimer*>(target)) {
    if (trigger == Trigger::Tick) return bool(QObject::connect(timer, &QTimer::timeout, context, plain));
  } else if (auto* list = qobject_cast<QComboBox*>(target)) {
    // activated comes only from a choice by the user, even of the item already selected, so
    // setting the index from code does not run the handler.
    if (trigger == Trigger::ItemSelected) return bool(QObject::connect(list, &QComboBox::activated, context, plain));
  }
  return false;
}

void requireResolved(const QString& window, const QStringList& unresolved) {
#ifndef NDEBUG
  // A debug build ends the program on the first window with a bad binding. With NDEBUG defined,
  // the window opens with those events unconnected.
  if (!unresolved.isEmpty())
    qFatal("window %s: bindings that do not resolve: %s", qUtf8Printable(window),
           qUtf8Printable(unresolved.join(", ")));
#else
  Q_UNUSED(window);
  Q_UNUSED(unresolved);
#endif
}

}  // namespace qelvo::ui
