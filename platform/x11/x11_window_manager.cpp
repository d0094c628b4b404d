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
// Marks the QWindows that lead a window group of their own (Qt puts every window it makes in
// the program's one group).
constexpr const char* kOwnGroupProperty = "_qelvo_own_window_group";

// WM_HINTS (ICCCM 4.1.2.4): nine 32-bit fields; the group leader is the last, and bit 6 of
// the first says it is set.
constexpr std::uint32_t kWindowGroupHint = 1u << 6;
constexpr int kWmHintsFields = 9;
constexpr int kWmHintsGroupField = 8;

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
  if (filterInstalled_ && QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11WindowManager::supported(xcb_atom_t atom) {
  return contains(atomList(connection_, root_, internAtom(connection_, "_NET_SUPPORTED")), atom);
}

void X11WindowManager::askForToolWindow(WindowId window) {
  for (QWindow* w : QGuiApplication::allWindows()) {
    if (w->handle() && w->winId() == window) {
      w->setProperty(kQtWindowTypeProperty, kQtUtilityType);
      w->setProperty(kOwnGroupProperty, true);
    }
  }
  if (!connection_ || !window) return;
  // Left in the program's group, the utility window would be kept above the program's other
  // windows (openbox does so): the notepad would open behind it and stay there.
  leadOwnGroup(static_cast<xcb_window_t>(window));
  watchEvents();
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

// Makes the window the leader of a group of its own, keeping its other hints.
void X11WindowManager::leadOwnGroup(xcb_window_t window) {
  std::uint32_t hints[kWmHintsFields] = {};
  const auto cookie = xcb_get_property(connection_, 0, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, kWmHintsFields);
  const Reply reply(xcb_get_property_reply(connection_, cookie, nullptr), &std::free);
  if (reply && reply->format == 32) {
    const int n = std::min(kWmHintsFields, xcb_get_property_value_length(reply.get()) / 4);
    std::copy_n(static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get())), n, hints);
  }
  if ((hints[0] & kWindowGroupHint) && hints[kWmHintsGroupField] == window) return;
  hints[0] |= kWindowGroupHint;
  hints[kWmHintsGroupField] = window;
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                      kWmHintsFields, hints);
  xcb_flush(connection_);
}

void X11WindowManager::setStateHandler(std::function<void(WindowId)> changed) {
  changed_ = std::move(changed);
  watchEvents();
}

void X11WindowManager::watchEvents() {
  if (connection_ && !filterInstalled_ && QCoreApplication::instance()) {
    // Qt asks for property changes of its top-level windows, so they reach this filter.
    QCoreApplication::instance()->installNativeEventFilter(this);
    filterInstalled_ = true;
  }
}

bool X11WindowManager::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t" || !message) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
  const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
  if (notify->atom == state_ && changed_) changed_(notify->window);
  if (notify->atom == XCB_ATOM_WM_HINTS) {
    // Qt writes the program's group into every native window it makes, also when it makes
    // a hidden window anew: a window that leads its own group gets it back.
    for (QWindow* w : QGuiApplication::allWindows()) {
      if (w->handle() && w->winId() == notify->window && w->property(kOwnGroupProperty).toBool()) {
        leadOwnGroup(notify->window);
      }
    }
  }
  return false;  // Qt follows the same properties for its own windows
}

}  // namespace qelvo::platform
