#include "ui/main_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <ranges>

#include "ui/area_scale.h"
#include "ui/background_rule.h"
#include "ui/cursors.h"
#include "ui/fonts.h"
#include "ui/image_button.h"
#include "ui/main_window_layout.h"
#include "ui/page_container.h"
#include "ui/pictures.h"
#include "ui/transparent_label.h"

namespace qelvo::ui {
namespace {

QString qs(std::string_view text) { return objectName(text); }

QRect qrect(const Rect& r) { return {r.left, r.top, r.width, r.height}; }

QColor qcolour(std::uint32_t rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb)); }

constexpr auto kFrameFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

}  // namespace

MainWindow::MainWindow(BoardHandlers& handlers, platform::WindowPlacement& placement, QWidget* parent)
    : QWidget(parent, kFrameFlags), handlers_(handlers), placement_(placement) {
  setObjectName(QStringLiteral("主窗口"));
  setWindowTitle(qs(main_layout::kTitle));
  setWindowIcon(pictures::programIcon());
  setCursor(cursorFor(CursorKind::WhiteStar));
  setFixedSize(main_layout::kDefaultClientWidth, main_layout::kDefaultClientHeight);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, qcolour(main_layout::kBackgroundColour));
  setPalette(palette);
  setAutoFillBackground(false);
  setAttribute(Qt::WA_OpaquePaintEvent);

  buildControls();
  bindEvents();
  selectPage(0);
}

void MainWindow::buildControls() {
  const auto specs = main_layout::controls();
  // The tables list the top of the stack first; a widget created later lies above its
  // earlier siblings, so create from the bottom up. Window-level controls come first in the
  // table, and the page container (the lowest of them) must exist before its pages fill.
  auto windowLevel = specs | std::views::filter([](const ControlSpec& s) { return s.page == kWindowLevel; });
  std::vector<const ControlSpec*> order;
  for (const ControlSpec& spec : windowLevel) order.push_back(&spec);
  std::reverse(order.begin(), order.end());
  std::vector<const ControlSpec*> pageOrder;
  for (const ControlSpec& spec : specs) {
    if (spec.page != kWindowLevel) pageOrder.push_back(&spec);
  }
  std::reverse(pageOrder.begin(), pageOrder.end());
  order.insert(order.end(), pageOrder.begin(), pageOrder.end());

  for (const ControlSpec* spec : order) {
    QWidget* parent = this;
    if (spec->page != kWindowLevel) {
      parent = pages_ ? pages_->page(spec->page) : nullptr;
      if (!parent) continue;
    }
    QWidget* widget = nullptr;
    switch (spec->kind) {
      case ControlKind::TransparentLabel: {
        auto* label = new TransparentLabel(parent);
        label->setTextFont(fontFor(spec->font));
        label->setFixedCells(songIsStandIn());
        label->setTextColour(qcolour(spec->colour));
        label->setText(qs(spec->caption));
        label->setLayoutRect(qrect(spec->rect));
        label->setHitCursor(cursorFor(spec->cursor));
        widget = label;
        break;
      }
      case ControlKind::ImageButton: {
        auto* button = new ImageButton(parent);
        button->setPicture(spec->picture == Picture::VolumeKnob ? pictures::volumeKnob() : pictures::volumeTrack());
        button->setGeometry(qrect(spec->rect));
        widget = button;
        break;
      }
      case ControlKind::Label: {
        auto* label = new QLabel(parent);
        label->setGeometry(qrect(spec->rect));
        widget = label;
        break;
      }
      case ControlKind::SystemVolume: {
        widget = new QWidget(parent);
        widget->setGeometry(qrect(spec->rect));
        break;
      }
      case ControlKind::PageContainer: {
        pages_ = new PageContainer(main_layout::kPageCount, parent);
        pages_->setArea(qrect(spec->rect));
        for (int i = 0; i < main_layout::kPageCount; ++i) {
          pages_->page(i)->setProperty("pageName", qs(main_layout::kPageNames[i]));
        }
        widget = pages_;
        break;
      }
      case ControlKind::PushButton:
      case ControlKind::PasswordBox:
      case ControlKind::Timer:
      case ControlKind::TextArea:
        break;  // not part of this window
    }
    if (!widget) continue;
    if (!qobject_cast<TransparentLabel*>(widget)) widget->setCursor(cursorFor(spec->cursor));
    widget->setObjectName(qs(spec->name));
    if (!spec->visible) widget->hide();
    controls_.insert(widget->objectName(), widget);
  }
}

void MainWindow::bindEvents() {
  for (const BindingSpec& binding : main_layout::bindings()) {
    QWidget* widget = control(qs(binding.control));
    auto handler = [this, &binding](const MouseArgs& args) { run(binding, args); };
    if (auto* label = qobject_cast<TransparentLabel*>(widget)) {
      if (binding.trigger == Trigger::LeftPressed) connect(label, &TransparentLabel::leftPressed, this, handler);
      if (binding.trigger == Trigger::LeftReleased) connect(label, &TransparentLabel::leftReleased, this, handler);
    } else if (auto* button = qobject_cast<ImageButton*>(widget)) {
      if (binding.trigger == Trigger::LeftPressed) connect(button, &ImageButton::leftPressed, this, handler);
      if (binding.trigger == Trigger::MouseMoved) connect(button, &ImageButton::mouseMoved, this, handler);
      if (binding.trigger == Trigger::LeftReleased) connect(button, &ImageButton::leftReleased, this, handler);
    }
  }
}

void MainWindow::run(const BindingSpec& binding, const MouseArgs& args) {
  switch (binding.action) {
    case Action::PlayEffect: handlers_.playEffect(binding.argument, binding.loop); break;
    case Action::StopAll: handlers_.stopAll(); break;
    case Action::SelectCategory: handlers_.selectCategory(static_cast<main_layout::Page>(binding.argument)); break;
    case Action::ToggleTopmost: handlers_.toggleTopmost(); break;
    case Action::HideWindow: handlers_.hideWindow(); break;
    case Action::ExitProgram: handlers_.exitProgram(); break;
    case Action::KnobPressed: handlers_.knobPressed(args); break;
    case Action::KnobMoved: handlers_.knobMoved(args); break;
    case Action::KnobReleased: handlers_.knobReleased(args); break;
    case Action::DetectSoundCard: handlers_.detectSoundCard(); break;
    case Action::ConfirmSoundCard: handlers_.confirmSoundCard(); break;
    case Action::OpenIdleLock: handlers_.openIdleLock(); break;
    case Action::OpenNotepad: handlers_.openNotepad(); break;
    case Action::StartRecorder: handlers_.startRecorder(); break;
    case Action::OpenLink: handlers_.openLink(binding.argument); break;
  }
}

QWidget* MainWindow::control(const QString& name) const { return controls_.value(name, nullptr); }

QString MainWindow::caption(const QString& name) const {
  auto* label = qobject_cast<TransparentLabel*>(control(name));
  return label ? label->text() : QString();
}

void MainWindow::setCaption(const QString& name, const QString& text) {
  if (auto* label = qobject_cast<TransparentLabel*>(control(name))) label->setText(text);
}

void MainWindow::selectPage(int index) {
  if (pages_) pages_->setCurrentPage(index);
}

int MainWindow::currentPage() const { return pages_ ? pages_->currentPage() : 0; }

int MainWindow::knobLeft() const {
  QWidget* knob = control(qs(main_layout::kVolumeKnob));
  return knob ? knob->x() : 0;
}

void MainWindow::setKnobLeft(int left) {
  if (QWidget* knob = control(qs(main_layout::kVolumeKnob))) knob->move(left, knob->y());
}

void MainWindow::raiseCreated() { handlers_.windowCreated(); }

void MainWindow::showCentred() {
  placement_.showCentred(*this, {main_layout::kOuterWidth, main_layout::kOuterHeight});
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  // The picture is decoded for the scale and not kept: the window holds only its scaled copy.
  const QImage picture = pictures::mainBackground();
  backgroundSize_ = picture.size();
  const Rect target = backgroundRect(picture.width(), picture.height(), width(), height());
  scaledBackground_ = QPixmap::fromImage(areaScaled(picture, target.width, target.height));
  QWidget::resizeEvent(event);
}

void MainWindow::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), qcolour(main_layout::kBackgroundColour));
  const Rect target = backgroundRect(backgroundSize_.width(), backgroundSize_.height(), width(), height());
  if (!scaledBackground_.isNull()) painter.drawPixmap(target.left, target.top, scaledBackground_);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Close requests from outside (Alt+F4, the window manager) are refused; the program's own
  // exit destroys the window instead.
  event->ignore();
}

}  // namespace qelvo::ui
