// A stand-in for the desktop portal's global shortcuts, for end-to-end tests. It takes the
// portal's bus name on the session bus it is given (DBUS_SESSION_BUS_ADDRESS) and answers
// CreateSession and BindShortcuts as a desktop would, through Request objects' Response
// signals.
//
//   fake_portal [--refuse NAME]… [--refuse-all] [--silent] [--bind-delay MS] [--no-interface]
//
//   --refuse NAME    bind every shortcut but NAME (repeatable)
//   --refuse-all     answer BindShortcuts with "refused" (response 2)
//   --silent         accept CreateSession but never send its Response
//   --bind-delay MS  send BindShortcuts' Response only after MS milliseconds (a user who
//                    takes a while to confirm the desktop's dialog)
//   --no-interface   own the bus name, but offer no GlobalShortcuts interface
//
// Lines on standard output: "ready" once the name is owned; "register APP_ID" (a program
// naming its desktop entry); "create-session"; "bind <json>"
// with the session and the shortcuts as asked for; "activated NAME T" / "deactivated NAME T"
// with the monotonic time (seconds) just before the signal was sent; "session-closed".
// Commands on standard input: "activate NAME", "deactivate NAME", "close-session" (the
// desktop ends the session), "quit" (the portal goes away).
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/portal/portal_dbus_types.h"
#include "platform/portal/shortcut_request.h"

namespace {

using qelvo::platform::portal::DBusShortcut;
using qelvo::platform::portal::DBusShortcutList;

struct Options {
  QStringList refuse;
  bool refuseAll = false;
  bool silent = false;
  int bindDelay = 0;
  bool noInterface = false;
};

double monotonicSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

void say(const QString& line) {
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

QString requestHandle(const QDBusMessage& call, const QVariantMap& options, int serial) {
  const QString token = options.value(QStringLiteral("handle_token"), QStringLiteral("t%1").arg(serial)).toString();
  return QString::fromStdString(
      qelvo::platform::portal::requestPath(call.service().toStdString(), token.toStdString()));
}

class Session : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Session")

 public:
  using QObject::QObject;
 public slots:
  Q_SCRIPTABLE void Close() {
    say(QStringLiteral("session-closed"));
    QDBusConnection::sessionBus().unregisterObject(objectName());
  }
};

class Registry : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.host.portal.Registry")

 public:
  explicit Registry(QObject* portal) : QDBusAbstractAdaptor(portal) {}
 public slots:
  void Register(const QString& appId, const QVariantMap&) { say(QStringLiteral("register ") + appId); }
};

class Shortcuts : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
  Q_PROPERTY(uint version READ version)

 public:
  explicit Shortcuts(Options options) : options_(std::move(options)) {}
  uint version() const { return 1; }

  void activate(const QString& name, bool on) {
    if (session_.isEmpty()) return;
    QDBusMessage signal =
        QDBusMessage::createTargetedSignal(client_, QStringLiteral("/org/freedesktop/portal/desktop"),
                                           QStringLiteral("org.freedesktop.portal.GlobalShortcuts"),
                                           on ? QStringLiteral("Activated") : QStringLiteral("Deactivated"));
    signal << QVariant::fromValue(QDBusObjectPath(session_)) << name
           << static_cast<qulonglong>(monotonicSeconds() * 1000) << QVariantMap();
    const double sent = monotonicSeconds();
    QDBusConnection::sessionBus().send(signal);
    say(QStringLiteral("%1 %2 %3").arg(on ? "activated" : "deactivated", name).arg(sent, 0, 'f', 6));
  }

  void closeSession() {
    if (session_.isEmpty()) return;
    QDBusMessage signal = QDBusMessage::createTargetedSignal(
        client_, session_, QStringLiteral("org.freedesktop.portal.Session"), QStringLiteral("Closed"));
    signal << QVariantMap();
    QDBusConnection::sessionBus().send(signal);
    session_.clear();
  }

 public slots:
  Q_SCRIPTABLE QDBusObjectPath CreateSession(const QVariantMap& options, const QDBusMessage& call) {
    const QString handle = requestHandle(call, options, ++serial_);
    say(QStringLiteral("create-session"));
    if (options_.silent) return QDBusObjectPath(handle);
    client_ = call.service();
    const QString token = options.value(QStringLiteral("session_handle_token"), QStringLiteral("s")).toString();
    QString element = call.service().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
    session_ = QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2").arg(element, token);
    auto* session = new Session(this);
    session->setObjectName(session_);
    QDBusConnection::sessionBus().registerObject(session_, session, QDBusConnection::ExportScriptableSlots);
    respond(handle, 0, {{QStringLiteral("session_handle"), session_}}, 0);
    return QDBusObjectPath(handle);
  }

  // The full type name: the bus matches the slot by the type moc records.
  Q_SCRIPTABLE QDBusObjectPath BindShortcuts(const QDBusObjectPath& session,
                                             const QList<qelvo::platform::portal::DBusShortcut>& shortcuts,
                                             const QString& parentWindow, const QVariantMap& options,
                                             const QDBusMessage& call) {
    const QString handle = requestHandle(call, options, ++serial_);
    QJsonArray asked;
    DBusShortcutList bound;
    for (const DBusShortcut& s : shortcuts) {
      asked.append(
          QJsonObject{{"id", s.id},
                      {"description", s.properties.value(QStringLiteral("description")).toString()},
                      {"preferred_trigger", s.properties.value(QStringLiteral("preferred_trigger")).toString()}});
      if (options_.refuse.contains(s.id)) continue;
      bound.push_back(
          {s.id,
           {{QStringLiteral("description"), s.properties.value(QStringLiteral("description"))},
            {QStringLiteral("trigger_description"), s.properties.value(QStringLiteral("preferred_trigger"))}}});
    }
    const QJsonObject request{{"session", session.path()}, {"parent_window", parentWindow}, {"shortcuts", asked}};
    say(QStringLiteral("bind ") + QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact)));
    if (options_.refuseAll) {
      respond(handle, 2, {}, options_.bindDelay);
    } else {
      respond(handle, 0, {{QStringLiteral("shortcuts"), QVariant::fromValue(bound)}}, options_.bindDelay);
    }
    return QDBusObjectPath(handle);
  }

  Q_SCRIPTABLE QDBusObjectPath ListShortcuts(const QDBusObjectPath&, const QVariantMap& options,
                                             const QDBusMessage& call) {
    const QString handle = requestHandle(call, options, ++serial_);
    respond(handle, 0, {{QStringLiteral("shortcuts"), QVariant::fromValue(DBusShortcutList())}}, 0);
    return QDBusObjectPath(handle);
  }

 private:
  // The Response goes out after the method's reply, as a desktop's would.
  void respond(const QString& handle, uint code, const QVariantMap& results, int delayMs) {
    const QString client = client_.isEmpty() ? QString() : client_;
    QTimer::singleShot(delayMs, this, [handle, code, results, client] {
      QDBusMessage signal =
          client.isEmpty()
              ? QDBusMessage::createSignal(handle, QStringLiteral("org.freedesktop.portal.Request"),
                                           QStringLiteral("Response"))
              : QDBusMessage::createTargetedSignal(client, handle, QStringLiteral("org.freedesktop.portal.Request"),
                                                   QStringLiteral("Response"));
      signal << code << results;
      QDBusConnection::sessionBus().send(signal);
    });
  }

  Options options_;
  QString client_;
  QString session_;
  int serial_ = 0;
};

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  qelvo::platform::portal::registerDBusShortcutTypes();
  Options options;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--refuse") && i + 1 < args.size())
      options.refuse << args[++i];
    else if (args[i] == QLatin1String("--refuse-all"))
      options.refuseAll = true;
    else if (args[i] == QLatin1String("--silent"))
      options.silent = true;
    else if (args[i] == QLatin1String("--bind-delay") && i + 1 < args.size())
      options.bindDelay = args[++i].toInt();
    else if (args[i] == QLatin1String("--no-interface"))
      options.noInterface = true;
    else {
      std::fprintf(stderr, "fake_portal: unknown argument %s\n", qPrintable(args[i]));
      return 2;
    }
  }
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    std::fprintf(stderr, "fake_portal: no session bus: %s\n", qPrintable(bus.lastError().message()));
    return 2;
  }
  Shortcuts shortcuts(options);
  QObject plain;
  new Registry(&shortcuts);  // the program-name registry lives beside the shortcuts
  const bool exported =
      options.noInterface
          ? bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &plain)
          : bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &shortcuts,
                               QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportAllProperties |
                                   QDBusConnection::ExportAdaptors);
  if (!exported) {
    std::fprintf(stderr, "fake_portal: cannot export the portal object\n");
    return 2;
  }
  if (!bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
    std::fprintf(stderr, "fake_portal: the portal's name is taken: %s\n", qPrintable(bus.lastError().message()));
    return 2;
  }
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char line[256];
    if (!std::fgets(line, sizeof line, stdin)) {
      QCoreApplication::quit();
      return;
    }
    const QStringList words = QString::fromUtf8(line).simplified().split(QLatin1Char(' '));
    if (words.value(0) == QLatin1String("activate"))
      shortcuts.activate(words.value(1), true);
    else if (words.value(0) == QLatin1String("deactivate"))
      shortcuts.activate(words.value(1), false);
    else if (words.value(0) == QLatin1String("close-session"))
      shortcuts.closeSession();
    else if (words.value(0) == QLatin1String("quit"))
      QCoreApplication::quit();
  });
  say(QStringLiteral("ready"));
  return QCoreApplication::exec();
}

#include "fake_portal.moc"
