#include "tools/idle_lock_tool.h"

#include <QGuiApplication>
#include <QScreen>

#include "tools/idle_lock.h"
#include "ui/olive_look.h"

namespace qelvo::tools {
namespace {

QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// One opening of the window: the window's handlers and the lock's view of its window. It
// lives as long as the window.
class Session : public ui::IdleLockHandlers, public IdleLockControls {
 public:
  Session(platform::MessageBox& messages, settings::Store& settings, platform::WindowStacking& stacking)
      : stacking_(stacking), lock_(*this, messages, settings) {}
  ~Session() override { stacking_.setChangeHandler({}); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  void attach(ui::IdleLockWindow* window) {
    window_ = window;
    stacking_.setChangeHandler([window] { window->stackingChanged(); });
  }

  // ui::IdleLockHandlers
  void windowCreated() override { ui::olive::applyOliveLookEverywhere(); }
  void lock() override { lock_.lock(); }
  void cancel() override { lock_.cancel(); }
  void unlock() override { lock_.unlock(); }
  void keepInFront() override { lock_.keepInFront(); }

  // IdleLockControls
  std::string text(std::string_view entry) override {
    QByteArray bytes = window_->text(qs(entry)).toUtf8();
    std::string text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (!bytes.isEmpty()) bytes.fill('\0');
    return text;
  }
  void setText(std::string_view control, const std::string& text) override {
    window_->setText(qs(control), QString::fromStdString(text));
  }
  void setVisible(std::string_view control, bool visible) override { window_->setControlVisible(qs(control), visible); }
  void setMasked(std::string_view entry) override { window_->setMasked(qs(entry)); }
  void removeFrame() override { window_->removeFrame(); }
  void startTimer(std::string_view, int periodMs) override { window_->startTimer(periodMs); }
  void destroyWindow() override { window_->deleteLater(); }
  bool isTopmost() override { return window_->topmost() && stacking_.isOnTop(window_->winId()); }
  void setTopmost() override {
    window_->setTopmost();
    stacking_.raiseToTop(window_->winId());
  }
  WindowRect rect() override {
    const QRect r = window_->frameGeometry();
    return {r.x(), r.y(), r.width(), r.height()};
  }
  void setRect(const WindowRect& r) override { window_->setGeometry(r.left, r.top, r.width, r.height); }
  WindowRect screen() override {
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QSize size = primary ? primary->geometry().size() : QSize();
    return {0, 0, size.width(), size.height()};
  }

 private:
  platform::WindowStacking& stacking_;
  IdleLock lock_;
  ui::IdleLockWindow* window_ = nullptr;
};

}  // namespace

IdleLockTool::IdleLockTool(platform::MessageBox& messages, settings::Store& settings,
                           platform::WindowStacking& stacking, platform::WindowPlacement& placement)
    : messages_(messages), settings_(settings), stacking_(stacking), placement_(placement) {}

IdleLockTool::~IdleLockTool() { delete window_.data(); }

void IdleLockTool::open() {
  if (window_) {
    window_->bringForward();
    return;
  }
  auto* session = new Session(messages_, settings_, stacking_);
  auto* window = new ui::IdleLockWindow(*session, placement_);
  session->attach(window);
  QObject::connect(window, &QObject::destroyed, [session] { delete session; });
  window_ = window;
  window->raiseCreated();
  window->showCentred();
}

}  // namespace qelvo::tools
