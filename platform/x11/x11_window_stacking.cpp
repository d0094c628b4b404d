#include "platform/x11/x11_window_stacking.h"

#include <QCoreApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <utility>

#include "platform/x11/qt_xcb.h"

namespace qelvo::platform {
namespace {

struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

constexpr std::uint32_t kSourcePager = 2;  // a request on the user's behalf
constexpr std::uint32_t kDetailAbove = 0;

}  // namespace

X11WindowStacking::X11WindowStacking() {
  connection_ = qtXcbConnection();
  if (connection_ && !xcb_connection_has_error(connection_)) root_ = defaultRootWindow(connection_);
  if (!root_) {
    connection_ = nullptr;
    return;
  }
  stackingAtom_ = internAtom(connection_, "_NET_CLIENT_LIST_STACKING");
  restackAtom_ = internAtom(connection_, "_NET_RESTACK_WINDOW");
  // The window manager announces each new stacking order as a property change on the root.
  const Reply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, root_), nullptr));
  if (attributes && !(attributes->your_event_mask & XCB_EVENT_MASK_PROPERTY_CHANGE)) {
    const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
  }
  if (auto* app = QCoreApplication::instance()) {
    app->installNativeEventFilter(this);
    filterInstalled_ = true;
  }
}

X11WindowStacking::~X11WindowStacking() {
  if (filterInstalled_ && QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11WindowStacking::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t" || !message) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
  const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
  if (property->window == root_ && property->atom == stackingAtom_) {
    known_ = false;
    if (onChange_) onChange_();
  }
  return false;
}

void X11WindowStacking::setChangeHandler(std::function<void()> handler) { onChange_ = std::move(handler); }

// The child of the root that holds the window (the window manager's frame, or the window).
std::uint32_t X11WindowStacking::topLevelOf(std::uint32_t window) {
  for (int depth = 0; depth < 16 && window; ++depth) {
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
    if (!tree) return 0;
    if (tree->parent == root_ || tree->parent == 0) return window;
    window = tree->parent;
  }
  return 0;
}

bool X11WindowStacking::isOnTop(std::uintptr_t window) {
  if (!connection_ || !window) return true;
  const auto id = static_cast<std::uint32_t>(window);
  if (known_ && knownWindow_ == id) return knownOnTop_;
  bool fromList = false;
  const bool onTop = queryOnTop(id, fromList);
  // Without the window manager's list nothing announces a change: ask each time.
  known_ = fromList;
  knownWindow_ = id;
  knownOnTop_ = onTop;
  return onTop;
}

bool X11WindowStacking::queryOnTop(std::uint32_t window, bool& fromList) {
  // The window manager's list of its windows, bottom to top: one request.
  if (stackingAtom_) {
    const auto cookie = xcb_get_property(connection_, 0, root_, stackingAtom_, XCB_ATOM_WINDOW, 0, 4096);
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection_, cookie, nullptr));
    if (reply && reply->format == 32 && reply->value_len > 0) {
      const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
      fromList = true;
      return windows[reply->value_len - 1] == window;
    }
  }
  // No window manager list: the mapped children of the root, bottom to top.
  const std::uint32_t own = topLevelOf(window);
  const Reply<xcb_query_tree_reply_t> tree(
      xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
  if (!own || !tree) return true;
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  for (int i = xcb_query_tree_children_length(tree.get()) - 1; i >= 0; --i) {
    if (children[i] == own) return true;
    const Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, children[i]), nullptr));
    // Unmapped windows and pop-ups (menus, tooltips) that bypass the window manager do not count.
    if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && !attributes->override_redirect) return false;
  }
  return true;
}

void X11WindowStacking::raiseToTop(std::uintptr_t window) {
  if (!connection_ || !window) return;
  known_ = false;
  const auto id = static_cast<xcb_window_t>(window);
  if (restackAtom_) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = id;
    event.type = restackAtom_;
    event.data.data32[0] = kSourcePager;
    event.data.data32[1] = XCB_NONE;  // no sibling: above every window
    event.data.data32[2] = kDetailAbove;
    xcb_send_event(connection_, 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
  }
  // Without a window manager the request above goes nowhere; stacking the window itself works.
  const std::uint32_t above = XCB_STACK_MODE_ABOVE;
  const std::uint32_t top = topLevelOf(id);
  if (top == id) xcb_configure_window(connection_, id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
  xcb_flush(connection_);
}

}  // namespace qelvo::platform
