#include "platform/x11/x11_window_manager.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/x11/qt_xcb.h"

namespace qelvo::platform {
namespace {

// Qt's xcb platform reads this property of a QWindow each time it writes the window's type, so
// a window it re-creates later keeps the type asked for. 0x20 is its "utility" bit.
constexpr const char* kQtWindowTypeProperty = "_q_xcb_wm_window_type";
constexpr int kQtUtilityType = 0x20;

constexpr std::uint32_t kNetWmStateRemove = 0;
constexpr std::uint32_t kNetWmStateAdd = 1;
constexpr std::uint32_t kSourceApplication = 1;

using Reply = std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)>;

Reply atomList(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
  const auto cookie = xcb_get_property(c, 0, window, property, XCB_ATOM_ATOM, 0, 1024);
  return Reply(xcb_get_property_reply(c, cookie, nullptr), &std::free);
}

bool contains(const Reply& reply, xcb_atom_t atom) {
  if (!reply || reply->format != 32 || reply->type != XCB_ATOM_ATOM) return false;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  const int count = xcb_get_property_value_length(reply.get()) / 4;
  return std::find(atoms, atoms + count, atom) != atoms + count;
}

}  // namespace

X11WindowManager::X11WindowManager() {
  connection_ = qtXcbConnection();
  root_ = defaultRootWindow(connection_);
  if (!root_) {
    connection_ = nullptr;
    return;
  }
  state_ = internAtom(connection_, "_NET_WM_STATE");
  above_ = internAtom(connection_, "_NET_WM_STATE_ABOVE");
}

X11WindowManager::~X11WindowManager() {
  if (filterInstalled_ && QCoreApplication::instance())
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11WindowManager::supported(xcb_atom_t atom) {
  return contains(atomList(connection_, root_, internAtom(connection_, "_NET_SUPPORTED")), atom);
}

void X11WindowManager::askForToolWindow(WindowId window) {
  for (QWindow* w : QGuiApplication::allWindows()) {
    if (w->handle() && w->winId() == window) w->setProperty(kQtWindowTypeProperty, kQtUtilityType);
  }
  if (!connection_ || !window) return;
  // The window exists already, so Qt has written its type; write it once more for this one.
  const xcb_atom_t types[] = {internAtom(connection_, "_NET_WM_WINDOW_TYPE_UTILITY"),
                              internAtom(connection_, "_NET_WM_WINDOW_TYPE_NORMAL")};
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window),
                      internAtom(connection_, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 2, types);
  xcb_flush(connection_);
}

std::optional<bool> X11WindowManager::isAbove(WindowId window) {
  if (!connection_ || !window || !supported(above_)) return std::nullopt;
  return contains(atomList(connection_, static_cast<xcb_window_t>(window), state_), above_);
}

void X11WindowManager::setAbove(WindowId window, bool above) {
  if (!connection_ || !window) return;
  askWindowManager(connection_, root_, static_cast<xcb_window_t>(window), state_,
                   {above ? kNetWmStateAdd : kNetWmStateRemove, above_, 0, kSourceApplication, 0});
}

void X11WindowManager::setStateHandler(std::function<void(WindowId)> changed) {
  changed_ = std::move(changed);
  if (connection_ && !filterInstalled_ && QCoreApplication::instance()) {
    // Qt asks for property changes of its top-level windows, so they reach this filter.
    QCoreApplication::instance()->installNativeEventFilter(this);
    filterInstalled_ = true;
  }
}

bool X11WindowManager::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t" || !message || !changed_) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
  const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
  if (notify->atom == state_) changed_(notify->window);
  return false;  // Qt follows the same property for its own window states
}

}  // namespace qelvo::platform
