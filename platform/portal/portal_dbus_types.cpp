/*
 * Registers the shortcut structure and its list with Qt's D-Bus marshalling; the static
 * initialiser runs once, however often it is called.
 */
#include "platform/portal/portal_dbus_types.h"

#include <QDBusMetaType>

namespace qelvo::platform::portal {

void registerDBusShortcutTypes() {
  static const bool once = [] {
    qDBusRegisterMetaType<DBusShortcut>();
    qDBusRegisterMetaType<DBusShortcutList>();
    return true;
  }();
  (void)once;
}

}  // namespace qelvo::platform::portal
