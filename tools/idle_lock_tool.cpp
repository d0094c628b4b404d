#include "tools/idle_lock_tool.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QScreen>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

#include "tools/idle_lock.h"
#include "ui/olive_look.h"
#include "ui/screen_cover.h"

namespace qelvo::tools {
namespace {

QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

WindowRect windowRect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

}  // namespace

// One opening of the window: the window's handlers, the lock's view of its window and of
// the covers of the other screens, and the worker that checks the password. It lives as long
// as the window.
class IdleLockTool::Session : public ui::IdleLockHandlers, public IdleLockControls {
 public:
  Session(platform::MessageBox& messages, settings::Store& settings, platform::WindowStacking& stacking,
          platform::InputGrab& input, platform::ScreenAreas& areas)
      : stacking_(stacking),
        input_(input),
        areas_(areas),
        lock_(*this, messages, settings, [this](std::function<void()> work, std::function<void()> done) {
          inBackground(std::move(work), std::move(done));
        }) {
    workers_.setMaxThreadCount(1);
  }
  ~Session() override {
    stacking_.setChangeHandler({});
    stacking_.setGroup({});
    input_.setLostHandler({});
    areas_.setChangeHandler({});
    if (holding_) input_.release();
    for (const QPointer<ui::ScreenCover>& cover : covers_) delete cover.data();
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  void attach(ui::IdleLockWindow* window) {
    window_ = window;
    auto changed = [window] { window->stackingChanged(); };
    stacking_.setChangeHandler(changed);
    input_.setLostHandler(changed);
    // Screens that come, go or change their size or place, as the window system or the
    // toolkit tells.
    areas_.setChangeHandler(changed);
    auto* app = qGuiApp;
    if (!app) return;
    auto watch = [window, changed](QScreen* screen) {
      QObject::connect(screen, &QScreen::geometryChanged, window, changed);
    };
    for (QScreen* screen : QGuiApplication::screens()) watch(screen);
    QObject::connect(app, &QGuiApplication::screenAdded, window, [watch, changed](QScreen* screen) {
      watch(screen);
      changed();
    });
    QObject::connect(app, &QGuiApplication::screenRemoved, window, changed);
    QObject::connect(app, &QGuiApplication::primaryScreenChanged, window, changed);
  }
  std::vector<QWidget*> otherCovers() const {
    std::vector<QWidget*> covers;
    for (const QPointer<ui::ScreenCover>& cover : covers_) covers.push_back(cover.data());
    return covers;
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
  bool isTopmost() override {
    if (!window_->topmost()) return false;
    for (const QPointer<ui::ScreenCover>& cover : covers_) {
      if (!stacking_.isOnTop(cover->winId())) return false;
    }
    return stacking_.isOnTop(window_->winId());
  }
  void setTopmost() override {
    window_->setTopmost();
    // The window manager raises the program's other windows with the lock window (one
    // group): the other screens' covers go up after it. They do not overlap.
    stacking_.raiseToTop(window_->winId());
    for (const QPointer<ui::ScreenCover>& cover : covers_) stacking_.raiseToTop(cover->winId());
  }
  WindowRect rect() override { return windowRect(window_->frameGeometry()); }
  void setRect(const WindowRect& r) override { window_->setGeometry(r.left, r.top, r.width, r.height); }
  // The toolkit's screens, the primary one first; or the window system's own list where it
  // knows more screens (then the one that holds the primary screen's corner first).
  std::vector<WindowRect> screens() override {
    std::vector<WindowRect> rects;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) rects.push_back(windowRect(primary->geometry()));
    for (const QScreen* screen : QGuiApplication::screens()) {
      if (screen != primary) rects.push_back(windowRect(screen->geometry()));
    }
    const std::vector<platform::ScreenArea> areas = areas_.areas();
    if (areas.size() > rects.size()) {
      const QPoint corner = primary ? primary->geometry().topLeft() : QPoint();
      rects.clear();
      for (const platform::ScreenArea& a : areas) rects.push_back({a.left, a.top, a.width, a.height});
      const auto first = std::find_if(rects.begin(), rects.end(), [corner](const WindowRect& r) {
        return QRect(r.left, r.top, r.width, r.height).contains(corner);
      });
      if (first != rects.end()) std::rotate(rects.begin(), first, first + 1);
    }
    if (rects.empty()) rects.push_back(rect());
    return rects;
  }
  void coverOtherScreens(const std::vector<WindowRect>& screens) override {
    bool changed = covers_.size() != screens.size();
    while (covers_.size() > screens.size()) {
      delete covers_.back().data();
      covers_.pop_back();
    }
    while (covers_.size() < screens.size()) covers_.emplace_back(new ui::ScreenCover);
    for (std::size_t i = 0; i < screens.size(); ++i) {
      ui::ScreenCover* cover = covers_[i];
      const WindowRect& r = screens[i];
      if (windowRect(cover->frameGeometry()) != r) cover->setGeometry(r.left, r.top, r.width, r.height);
      if (!cover->isVisible()) {
        cover->show();
        changed = true;
      }
    }
    if (changed) {
      std::vector<std::uintptr_t> group{window_->winId()};
      for (const QPointer<ui::ScreenCover>& cover : covers_) group.push_back(cover->winId());
      stacking_.setGroup(group);
      for (const QPointer<ui::ScreenCover>& cover : covers_) stacking_.raiseToTop(cover->winId());
    }
  }
  bool holdInput() override {
    holding_ = true;
    return input_.hold(window_->winId());
  }
  void keepInFrontAgainIn(int ms) override {
    if (againQueued_) return;
    againQueued_ = true;
    QTimer::singleShot(ms, window_, [this] {
      againQueued_ = false;
      window_->stackingChanged();
    });
  }

 private:
  // The check of a password may take a second: a worker runs it, the window keeps answering.
  void inBackground(std::function<void()> work, std::function<void()> done) {
    workers_.start([work = std::move(work), done = std::move(done), receiver = &receiver_]() mutable {
      work();
      QMetaObject::invokeMethod(receiver, std::move(done), Qt::QueuedConnection);
    });
  }

  platform::WindowStacking& stacking_;
  platform::InputGrab& input_;
  platform::ScreenAreas& areas_;
  IdleLock lock_;
  ui::IdleLockWindow* window_ = nullptr;
  std::vector<QPointer<ui::ScreenCover>> covers_;
  bool holding_ = false;
  bool againQueued_ = false;
  QObject receiver_;     // a result handed back after the window went is dropped with it
  QThreadPool workers_;  // goes first: waits for a check still running
};

namespace {

// 挂机工具1 opens the window on the press of the button. The release that follows is a later
// use of the board, so a window manager that keeps a window from taking the focus away from
// the one last used leaves the new window behind the board. Once the button is up, the
// window asks again to come to the front.
class ForwardAfterRelease : public QObject {
 public:
  explicit ForwardAfterRelease(ui::IdleLockWindow* window) : QObject(window), window_(window) {
    qApp->installEventFilter(this);
  }

 private:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease && QGuiApplication::mouseButtons() == Qt::NoButton) {
      qApp->removeEventFilter(this);
      // After the release is handled: the request then carries its time.
      QTimer::singleShot(0, window_, [window = window_] {
        if (window) window->bringForward();
      });
      deleteLater();
    }
    return false;
  }

  QPointer<ui::IdleLockWindow> window_;
};

}  // namespace

IdleLockTool::IdleLockTool(platform::MessageBox& messages, settings::Store& settings,
                           platform::WindowStacking& stacking, platform::WindowPlacement& placement,
                           platform::InputGrab& input, platform::ScreenAreas& screens)
    : messages_(messages),
      settings_(settings),
      stacking_(stacking),
      placement_(placement),
      input_(input),
      screens_(screens) {}

IdleLockTool::~IdleLockTool() { delete window_.data(); }

std::vector<QWidget*> IdleLockTool::otherCovers() const {
  return window_ && session_ ? session_->otherCovers() : std::vector<QWidget*>{};
}

void IdleLockTool::open() {
  if (window_) {
    window_->bringForward();
    return;
  }
  auto* session = new Session(messages_, settings_, stacking_, input_, screens_);
  auto* window = new ui::IdleLockWindow(*session, placement_);
  session->attach(window);
  session_ = session;
  QObject::connect(window, &QObject::destroyed, [this, session] {
    if (session_ == session) session_ = nullptr;
    delete session;
  });
  window_ = window;
  window->raiseCreated();
  window->showCentred();
  if (QGuiApplication::mouseButtons() != Qt::NoButton) new ForwardAfterRelease(window);
}

}  // namespace qelvo::tools
