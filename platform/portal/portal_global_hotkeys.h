#pragma once
// Global hotkeys through the desktop portal's GlobalShortcuts interface, for Wayland desktops,
// where an X11 key grab sees keys only while an X11 window has the focus.
//
// The keys are bound as one set of shortcuts in a portal session. Every step is asynchronous,
// so the window never waits for the desktop; until the desktop has answered no key is
// registered. Where there is no portal, where it refuses, or where it has not answered within
// the start-up deadline, the keys go to the fallback (X11 grabs) instead, and the reason is
// logged under qelvo.hotkeys. A desktop that answers later (it may have asked the user first)
// still gets the keys: they then move from the fallback to the portal. Should the portal go
// away later, the keys move back to the fallback.

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "platform/global_hotkeys.h"

class QDBusObjectPath;
class QDBusPendingCallWatcher;
class QTimer;

namespace qelvo::platform {

class PortalGlobalHotkeys : public QObject, public GlobalHotkeys {
  Q_OBJECT

 public:
  using Fallback = std::function<std::unique_ptr<GlobalHotkeys>()>;
  static constexpr std::chrono::milliseconds kStartDeadline{1000};

  // appId: the basename of the program's desktop entry, under which a desktop keeps its
  // bindings for the program (empty: let the portal tell the program by its own means).
  PortalGlobalHotkeys(QDBusConnection bus, QString appId, Fallback makeFallback,
                      std::chrono::milliseconds deadline = kStartDeadline);
  ~PortalGlobalHotkeys() override;
  PortalGlobalHotkeys(const PortalGlobalHotkeys&) = delete;
  PortalGlobalHotkeys& operator=(const PortalGlobalHotkeys&) = delete;

  // The portal binds one set of keys per session; a single key goes to the fallback.
  bool registerKey(int id, int keyCode, int modifiers) override;
  void registerKeys(const std::vector<HotkeyRequest>& keys, Registered registered) override;
  void setHandler(Handler handler) override;

  // True while the keys are bound through the portal.
  bool throughPortal() const { return state_ == State::Bound; }

 private slots:
  void onCreateSessionResponse(uint response, const QVariantMap& results);
  void onBindResponse(uint response, const QVariantMap& results);
  void onActivated(const QDBusObjectPath& session, const QString& shortcutId, qulonglong timestamp,
                   const QVariantMap& options);
  void onSessionClosed(const QVariantMap& details);
  void onPortalGone();
  void onDeadline();

 private:
  enum class State { Idle, Asking, Bound, Fallback };
  enum class Step { None, Probe, CreateSession, Bind };

  void registerAppId();
  void probe();
  void createSession();
  void bind();
  // Calls `method` on the portal; a failure (no reply within the deadline, an error) falls
  // back, a reply is handed to `then`.
  void callPortal(const QString& method, const QVariantList& args, const QString& interface,
                  std::function<void(QDBusPendingCallWatcher&)> then);
  QString newRequest(const char* responseSlot);
  // Moves the Response listener to the handle a call returned, should it differ.
  void followHandle(QDBusPendingCallWatcher& reply, Step step, const char* slot);
  void dropRequest();
  void fallBack(const QString& why);
  void useFallback();
  // Stops listening to the session; `tell` also asks the portal to close it.
  void closeSession(bool tell = true);

  QDBusConnection bus_;
  QString appId_;
  Fallback makeFallback_;
  std::chrono::milliseconds deadline_;
  QTimer* deadlineTimer_ = nullptr;
  std::unique_ptr<GlobalHotkeys> fallback_;
  std::vector<HotkeyRequest> keys_;
  std::vector<bool> bound_;
  Registered registered_;
  Handler handler_;
  State state_ = State::Idle;
  Step step_ = Step::None;
  QString requestPath_;
  const char* requestSlot_ = nullptr;
  QString session_;
  int tokens_ = 0;
};

}  // namespace qelvo::platform
