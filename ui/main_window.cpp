/*
 * Builds the window from a control table and a binding table and forwards each bound event to the
 * handlers it was given. The constructor creates the controls first, because binding events and
 * selecting page 0 both need them. A bound event reaches run() through a closure that knows its
 * table row, and run() picks the handler by the row's action. Accessors such as setCaption look
 * controls up by name and do nothing, or return an empty value, when there is no match.
 */
#include "ui/main_window.h"

#include <QCloseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <utility>

#include "ui/board_look.h"
#include "ui/cursors.h"
#include "ui/main_window_layout.h"
#include "ui/page_container.h"
#include "ui/pictures.h"
#include "ui/transparent_label.h"
#include "ui/window_kit.h"

namespace qelvo::ui {
namespace {

QString qs(std::string_view text) { return objectName(text); }

// fromRgb ignores the top byte and gives an opaque colour, so a plain 0xRRGGBB value needs no
// alpha part.
QColor qcolour(std::uint32_t rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb)); }

// CustomizeWindowHint drops the default decorations, so the title hint alone leaves a caption
// without system menu or buttons.
constexpr auto kFrameFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

}  // namespace

MainWindow::MainWindow(BoardHandlers& handlers, platform::WindowPlacement& placement, QWidget* parent)
    : QWidget(parent, kFrameFlags), handlers_(handlers), placement_(placement) {
  setObjectName(QStringLiteral("主窗口"));
  setWindowTitle(qs(main_layout::kTitle));
  setWindowIcon(pictures::programIcon());
  setCursor(cursorFor(CursorKind::WhiteStar));
  // With the assumed frame this gives the designed outer size: 342 + 2 × 1 = 344 wide, 321 + 19 +
  // 2 × 1 = 342 high.
  setFixedSize(main_layout::kDefaultClientWidth, main_layout::kDefaultClientHeight);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, qcolour(main_layout::kBackgroundColour));
  setPalette(palette);
  setAutoFillBackground(false);
  // Qt no longer erases the area before a paint, so paintEvent has to cover every exposed pixel
  // itself.
  setAttribute(Qt::WA_OpaquePaintEvent);

  buildControls();
  bindEvents();
  selectPage(0);
}

void MainWindow::buildControls() {
  controls_ = ui::buildControls(*this, main_layout::controls(), boardLook());
  pages_ = controls_.find<PageContainer>(main_layout::kPageContainer);
  if (pages_) {
    for (int i = 0; i < main_layout::kPageCount; ++i)
      pages_->page(i)->setProperty("pageName", qs(main_layout::kPageNames[i]));
  }
}

void MainWindow::bindEvents() {
  unresolved_ = ui::bindEvents(controls_, main_layout::bindings(), this, [this](const BindingSpec& binding) {
    // The closure holds a reference to the row, not a copy, so the table must outlive the window;
    // bindings() returns a static one.
    return EventHandler([this, &binding](const MouseArgs& args) { run(binding, args); });
  });
  requireResolved(objectName(), unresolved_);
}

void MainWindow::run(const BindingSpec& binding, const MouseArgs& args) {
  // There is no default: an action added without a case here does nothing when its event fires.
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

QWidget* MainWindow::control(const QString& name) const { return controls_.widget(name); }

QString MainWindow::caption(const QString& name) const {
  // qobject_cast passes null through, so an unknown name and a control of another kind both end in
  // an empty string.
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
  // Only the left edge changes and it is not clamped, so the caller keeps it within the track.
  if (QWidget* knob = control(qs(main_layout::kVolumeKnob))) knob->move(left, knob->y());
}

void MainWindow::raiseCreated() { handlers_.windowCreated(); }

void MainWindow::showCentred(std::function<void()> placed) {
  placement_.showCentred(*this, {main_layout::kOuterWidth, main_layout::kOuterHeight}, std::move(placed));
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  background_.resize(size());
  QWidget::resizeEvent(event);
}

void MainWindow::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  background_.paint(painter, event->rect(), size());
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Close requests from outside (Alt+F4, the window manager) are refused; the program's own
  // exit destroys the window instead.
  event->ignore();
}

}  // namespace qelvo::ui
