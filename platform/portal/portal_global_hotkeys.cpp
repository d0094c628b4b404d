/*
 * Binds a set of hotkeys through a chain of asynchronous D-Bus calls: Register, a version query,
 * CreateSession and BindShortcuts. The last two answer twice, first with a request handle and then
 * with a Response signal on that handle, which carries the result. step_ names the stage being
 * waited for, so late answers can be told apart and ignored, while state_ tells who serves the
 * keys. A failure or the deadline hands the keys to the fallback, and a later successful bind
 * takes them back. Presses from either side reach the same handler_.
 */
#include "platform/portal/portal_global_hotkeys.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QTimer>

#include <unistd.h>

#include <string>

#include "platform/portal/portal_dbus_types.h"
#include "platform/portal/shortcut_request.h"
#include "platform/qt/hotkeys_log.h"

namespace qelvo::platform {

using namespace portal;

namespace {

QString text(const std::string& s) { return QString::fromStdString(s); }

// Accepts a session handle sent either as a D-Bus object path or as a plain string.
QString pathOrString(const QVariant& v) {
  if (v.metaType() == QMetaType::fromType<QDBusObjectPath>()) return v.value<QDBusObjectPath>().path();
  return v.toString();
}

const char* responseText(uint response) { return response == 1 ? "the user declined" : "the desktop refused"; }

}  // namespace

PortalGlobalHotkeys::PortalGlobalHotkeys(QDBusConnection bus, QString appId, Fallback makeFallback,
                                         std::chrono::milliseconds deadline)
    : bus_(std::move(bus)), appId_(std::move(appId)), makeFallback_(std::move(makeFallback)), deadline_(deadline) {
  // bind() and onBindResponse() marshal the shortcut list, so its types must be known before the
  // handshake starts.
  registerDBusShortcutTypes();
  deadlineTimer_ = new QTimer(this);
  deadlineTimer_->setSingleShot(true);
  connect(deadlineTimer_, &QTimer::timeout, this, &PortalGlobalHotkeys::onDeadline);
}

PortalGlobalHotkeys::~PortalGlobalHotkeys() {
  dropRequest();
  closeSession();
}

// Goes straight to the fallback, made here if need be, and leaves state_ and the portal handshake
// alone. Without a fallback the answer is false.
bool PortalGlobalHotkeys::registerKey(int id, int keyCode, int modifiers) {
  if (!fallback_) useFallback();
  return fallback_ && fallback_->registerKey(id, keyCode, modifiers);
}

void PortalGlobalHotkeys::setHandler(Handler handler) { handler_ = std::move(handler); }

// Returns before the portal has bound anything. `registered` can be called more than once: with
// the fallback's result after the deadline, say, and again when the portal binds the keys later.
// Without a session bus the fallback is used within this call.
void PortalGlobalHotkeys::registerKeys(const std::vector<HotkeyRequest>& keys, Registered registered) {
  keys_ = keys;
  registered_ = std::move(registered);
  bound_.assign(keys_.size(), false);
  if (!bus_.isConnected()) {
    fallBack(QStringLiteral("no session bus (%1)").arg(bus_.lastError().message()));
    return;
  }
  // Must be set before the first call goes out, because the reply handlers drop their answer when
  // step_ is None.
  step_ = Step::Probe;
  state_ = State::Asking;
  // Only the loss of the service is watched: a portal that comes back is not asked again until the
  // next registerKeys().
  auto* watcher = new QDBusServiceWatcher(QString::fromLatin1(kPortalService), bus_,
                                          QDBusServiceWatcher::WatchForUnregistration, this);
  connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this, &PortalGlobalHotkeys::onPortalGone);
  deadlineTimer_->start(deadline_);
  registerAppId();
}

void PortalGlobalHotkeys::registerAppId() {
  // A program outside a sandbox names its desktop entry before its first portal call, so the
  // desktop keeps its shortcuts under that name. Portals without this registry (or that know
  // the program already) answer with an error, which changes nothing.
  if (appId_.isEmpty()) {
    probe();
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      QString::fromLatin1(kPortalService), QString::fromLatin1(kPortalPath),
      QStringLiteral("org.freedesktop.host.portal.Registry"), QStringLiteral("Register"));
  call.setArguments({appId_, QVariantMap()});
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    if (w->isError()) qCDebug(lcHotkeys) << "the portal did not register the program's name:" << w->error().message();
    // onPortalGone() may have reset step_ while this call was under way; the chain then ends here.
    if (step_ == Step::Probe) probe();
  });
}

void PortalGlobalHotkeys::callPortal(const QString& method, const QVariantList& args, const QString& interface,
                                     std::function<void(QDBusPendingCallWatcher&)> then) {
  QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kPortalService),
                                                     QString::fromLatin1(kPortalPath), interface, method);
  call.setArguments(args);
  // The watcher is a child of this object, which is also the connection's context, so no reply can
  // reach a destroyed object.
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, method, then = std::move(then)](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            if (step_ == Step::None) return;  // the handshake was given up meanwhile
            if (w->isError()) {
              // Clearing step_ first makes any other reply still under way be ignored. A session
              // exists already when BindShortcuts is the call that failed, so it is closed as
              // well.
              step_ = Step::None;
              dropRequest();
              closeSession();
              fallBack(QStringLiteral("the desktop portal's %1 failed: %2").arg(method, w->error().message()));
              return;
            }
            then(*w);
          });
}

// Reading the version property shows whether the interface exists: an error takes callPortal()'s
// way to the fallback. The number is only logged, and no minimum is asked for.
void PortalGlobalHotkeys::probe() {
  callPortal(QStringLiteral("Get"), {QString::fromLatin1(kShortcutsInterface), QStringLiteral("version")},
             QStringLiteral("org.freedesktop.DBus.Properties"), [this](QDBusPendingCallWatcher& w) {
               const QDBusPendingReply<QDBusVariant> reply = w;
               qCInfo(lcHotkeys, "the desktop portal offers global shortcuts, version %u",
                      reply.value().variant().toUInt());
               createSession();
             });
}

// Starts listening before the caller sends its call, since a Response that came before the
// listener would be lost. The path is worked out beforehand from the connection's unique name and
// the token. The counter keeps tokens apart within a process: with process id 4242 the first is
// "qelvo4242_1" and the next "qelvo4242_2".
QString PortalGlobalHotkeys::newRequest(const char* responseSlot) {
  dropRequest();
  const QString token = QStringLiteral("qelvo%1_%2").arg(::getpid()).arg(++tokens_);
  requestPath_ = text(requestPath(bus_.baseService().toStdString(), token.toStdString()));
  requestSlot_ = responseSlot;
  bus_.connect(QString::fromLatin1(kPortalService), requestPath_, QString::fromLatin1(kRequestInterface),
               QStringLiteral("Response"), this, requestSlot_);
  return token;
}

// Disconnecting takes the same path and slot as connecting did, which is why requestSlot_ is kept.
// An empty path means that nothing is listened to, so a second call does nothing.
void PortalGlobalHotkeys::dropRequest() {
  if (requestPath_.isEmpty()) return;
  bus_.disconnect(QString::fromLatin1(kPortalService), requestPath_, QString::fromLatin1(kRequestInterface),
                  QStringLiteral("Response"), this, requestSlot_);
  requestPath_.clear();
}

void PortalGlobalHotkeys::createSession() {
  step_ = Step::CreateSession;
  const QString token = newRequest(SLOT(onCreateSessionResponse(uint, QVariantMap)));
  const QVariantMap options{{QStringLiteral("handle_token"), token},
                            {QStringLiteral("session_handle_token"), QStringLiteral("qelvo%1").arg(::getpid())}};
  // Step and slot are captured now, because both members may already belong to BindShortcuts when
  // this reply is handled.
  callPortal(QStringLiteral("CreateSession"), {options}, QString::fromLatin1(kShortcutsInterface),
             [this, step = step_, slot = requestSlot_](QDBusPendingCallWatcher& w) { followHandle(w, step, slot); });
}

void PortalGlobalHotkeys::followHandle(QDBusPendingCallWatcher& reply, Step step, const char* slot) {
  // Older portals pick the request's handle themselves: listen there instead.
  const QString handle = QDBusPendingReply<QDBusObjectPath>(reply).value().path();
  // A reply to CreateSession that is handled once step_ is Bind must not replace the listener of
  // the newer request. An equal handle means that the path worked out beforehand was right.
  if (step_ != step || handle == requestPath_ || handle.isEmpty()) return;
  dropRequest();
  requestPath_ = handle;
  requestSlot_ = slot;
  bus_.connect(QString::fromLatin1(kPortalService), requestPath_, QString::fromLatin1(kRequestInterface),
               QStringLiteral("Response"), this, requestSlot_);
}

void PortalGlobalHotkeys::onCreateSessionResponse(uint response, const QVariantMap& results) {
  if (step_ != Step::CreateSession) return;
  dropRequest();
  session_ = pathOrString(results.value(QStringLiteral("session_handle")));
  // A response of 0 means success, but without a session handle there is nothing to bind to, so
  // that counts as a failure too.
  if (response != 0 || session_.isEmpty()) {
    step_ = Step::None;
    // The session's signals are not connected yet, so closeSession() must find nothing to undo.
    session_.clear();
    fallBack(QStringLiteral("the desktop portal gave no shortcuts session (%1)")
                 .arg(QString::fromLatin1(response ? responseText(response) : "no session handle")));
    return;
  }
  // Activated comes from the portal's common object, so onActivated() has to compare the session;
  // Closed comes from the session's own path. Both are connected before bind(), so no early signal
  // is missed.
  bus_.connect(QString::fromLatin1(kPortalService), QString::fromLatin1(kPortalPath),
               QString::fromLatin1(kShortcutsInterface), QStringLiteral("Activated"), this,
               SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
  bus_.connect(QString::fromLatin1(kPortalService), session_, QString::fromLatin1(kSessionInterface),
               QStringLiteral("Closed"), this, SLOT(onSessionClosed(QVariantMap)));
  bind();
}

void PortalGlobalHotkeys::bind() {
  step_ = Step::Bind;
  DBusShortcutList shortcuts;
  for (const HotkeyRequest& k : keys_) {
    QVariantMap properties{{QStringLiteral("description"), text(k.description)}};
    // A key without a trigger text is still offered, only without a suggestion. The shortcut's id
    // is the key's name, by which onBindResponse() and onActivated() find it again.
    if (const std::string trigger = preferredTrigger(k.keyCode, k.modifiers); !trigger.empty())
      properties.insert(QStringLiteral("preferred_trigger"), text(trigger));
    shortcuts.push_back({text(k.name), properties});
  }
  const QString token = newRequest(SLOT(onBindResponse(uint, QVariantMap)));
  callPortal(QStringLiteral("BindShortcuts"),
             {QVariant::fromValue(QDBusObjectPath(session_)), QVariant::fromValue(shortcuts), QString(),
              QVariantMap{{QStringLiteral("handle_token"), token}}},
             QString::fromLatin1(kShortcutsInterface),
             [this, step = step_, slot = requestSlot_](QDBusPendingCallWatcher& w) { followHandle(w, step, slot); });
}

void PortalGlobalHotkeys::onBindResponse(uint response, const QVariantMap& results) {
  if (step_ != Step::Bind) return;
  step_ = Step::None;
  dropRequest();
  deadlineTimer_->stop();
  // The session was opened for this bind alone, so a refusal closes it before the keys go to the
  // fallback.
  if (response != 0) {
    closeSession();
    fallBack(QStringLiteral("the desktop portal did not bind the shortcuts (%1)")
                 .arg(QString::fromLatin1(responseText(response))));
    return;
  }
  std::vector<std::string> names;
  const auto bound = qdbus_cast<DBusShortcutList>(results.value(QStringLiteral("shortcuts")));
  for (const DBusShortcut& s : bound) {
    names.push_back(s.id.toStdString());
    qCDebug(lcHotkeys) << "bound" << s.id << "to"
                       << s.properties.value(QStringLiteral("trigger_description")).toString();
  }
  // bound_ has to stay parallel to keys_, because onActivated() uses one index for both.
  bound_ = boundKeys(keys_, names);
  if (state_ == State::Fallback) {
    qCInfo(lcHotkeys, "the desktop portal bound the shortcuts after all: the keys move there from the X11 grabs");
    // The deadline had passed and the fallback was serving the keys. It has to go, or one press
    // could reach handler_ by both ways.
    fallback_.reset();
  }
  state_ = State::Bound;
  qCInfo(lcHotkeys, "hotkeys through the desktop portal: %s", slotList(keys_, bound_).c_str());
  if (registered_) registered_(bound_);
}

void PortalGlobalHotkeys::onActivated(const QDBusObjectPath& session, const QString& shortcutId, qulonglong,
                                      const QVariantMap&) {
  if (state_ != State::Bound || session.path() != session_) return;
  const std::string name = shortcutId.toStdString();
  // With ids 7 and 9 under the names "play" and "stop", a press of "stop" matches at i = 1 and
  // calls handler_(9) if bound_[1] is set. Unknown names are ignored.
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    if (keys_[i].name != name) continue;
    if (bound_[i] && handler_) handler_(keys_[i].id);
    return;
  }
}

void PortalGlobalHotkeys::onSessionClosed(const QVariantMap&) {
  // An empty session_ means that this side has already ended the session.
  if (session_.isEmpty()) return;
  closeSession();
  if (step_ != Step::None) {
    step_ = Step::None;
    dropRequest();
  }
  fallBack(QStringLiteral("the desktop portal closed the shortcuts session"));
}

void PortalGlobalHotkeys::onPortalGone() {
  // A handshake may still be running after the deadline, with state_ at Fallback; it is ended here
  // too, and fallBack() then only logs the reason. With neither a bind nor a handshake there is
  // nothing to undo.
  if (state_ != State::Bound && step_ == Step::None) return;
  step_ = Step::None;
  dropRequest();
  // No Close is sent: the session went with the service, and a call to its name could make the bus
  // start it again.
  closeSession(false);
  fallBack(QStringLiteral("the desktop portal went away"));
}

void PortalGlobalHotkeys::onDeadline() {
  // The handshake goes on: a desktop that answers later still gets the keys.
  if (state_ == State::Asking)
    fallBack(QStringLiteral("the desktop portal did not answer within %1 ms").arg(deadline_.count()));
}

void PortalGlobalHotkeys::fallBack(const QString& why) {
  deadlineTimer_->stop();
  // The keys are with the fallback already, so registering them again is left out and only the
  // reason is logged.
  if (state_ == State::Fallback) {
    qCInfo(lcHotkeys, "%s", qUtf8Printable(why));
    return;
  }
  qCInfo(lcHotkeys, "falling back to X11 key grabs: %s", qUtf8Printable(why));
  state_ = State::Fallback;
  bound_.assign(keys_.size(), false);
  useFallback();
  if (fallback_) {
    // The fallback's result goes to the caller only; bound_ stays all false, as it speaks for the
    // portal alone.
    fallback_->registerKeys(keys_, [this](const std::vector<bool>& registered) {
      qCInfo(lcHotkeys, "hotkeys through X11 key grabs: %s", slotList(keys_, registered).c_str());
      if (registered_) registered_(registered);
    });
  } else if (registered_) {
    // Without a fallback the caller still gets an answer: every key is unregistered.
    registered_(bound_);
  }
}

void PortalGlobalHotkeys::useFallback() {
  if (fallback_ || !makeFallback_) return;
  fallback_ = makeFallback_();
  if (fallback_)
    fallback_->setHandler([this](int id) {
      // handler_ is read at each press, so a handler set later also serves an existing fallback.
      if (handler_) handler_(id);
    });
}

// The disconnects mirror the connects in onCreateSessionResponse() and must change with them.
// session_ is cleared last because it is the path they need, and once empty it turns further calls
// into no-ops. Close is sent without waiting for a reply.
void PortalGlobalHotkeys::closeSession(bool tell) {
  if (session_.isEmpty()) return;
  bus_.disconnect(QString::fromLatin1(kPortalService), QString::fromLatin1(kPortalPath),
                  QString::fromLatin1(kShortcutsInterface), QStringLiteral("Activated"), this,
                  SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
  bus_.disconnect(QString::fromLatin1(kPortalService), session_, QString::fromLatin1(kSessionInterface),
                  QStringLiteral("Closed"), this, SLOT(onSessionClosed(QVariantMap)));
  if (tell && bus_.isConnected())
    bus_.send(QDBusMessage::createMethodCall(QString::fromLatin1(kPortalService), session_,
                                             QString::fromLatin1(kSessionInterface), QStringLiteral("Close")));
  session_.clear();
}

}  // namespace qelvo::platform
