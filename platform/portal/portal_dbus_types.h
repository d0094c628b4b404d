#pragma once
// The D-Bus shape of one shortcut in the global-shortcuts portal's calls and answers:
// (sa{sv}), an id and its properties ("description", "preferred_trigger",
// "trigger_description").

#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

namespace qelvo::platform::portal {

struct DBusShortcut {
  QString id;
  QVariantMap properties;
};
using DBusShortcutList = QList<DBusShortcut>;

inline QDBusArgument& operator<<(QDBusArgument& arg, const DBusShortcut& s) {
  arg.beginStructure();
  arg << s.id << s.properties;
  arg.endStructure();
  return arg;
}

inline const QDBusArgument& operator>>(const QDBusArgument& arg, DBusShortcut& s) {
  arg.beginStructure();
  arg >> s.id >> s.properties;
  arg.endStructure();
  return arg;
}

// Makes both types known to Qt's D-Bus marshalling; call before the first use.
void registerDBusShortcutTypes();

inline constexpr const char* kPortalService = "org.freedesktop.portal.Desktop";
inline constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
inline constexpr const char* kShortcutsInterface = "org.freedesktop.portal.GlobalShortcuts";
inline constexpr const char* kRequestInterface = "org.freedesktop.portal.Request";
inline constexpr const char* kSessionInterface = "org.freedesktop.portal.Session";

}  // namespace qelvo::platform::portal

Q_DECLARE_METATYPE(qelvo::platform::portal::DBusShortcut)
