#include "platform/x11/x11_window_stacking.h"

#include <QCoreApplication>
#include <QTimer>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

#include "platform/x11/qt_xcb.h"

namespace qelvo::platform {
namespace {

constexpr std::uint32_t kSourcePager = 2;  // a request on the user's behalf
constexpr std::uint32_t kDetailAbove = 0;
constexpr std::uint32_t kStateRemove = 0;
constexpr std::uint32_t kStateAdd = 1;
constexpr std::uint32_t kAllDesktops = 0xFFFFFFFF;
constexpr std::uint32_t kIconicState = 3;  // WM_STATE
constexpr int kRemapCheckMs = 20;

// The 32-bit items of a property reply (none when it is missing or of another format).
std::vector<std::uint32_t> items(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
  const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr));
  if (!reply || reply->format != 32) return {};
  const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

bool contains(const std::vector<std::uint32_t>& list, std::uint32_t item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

struct X11WindowStacking::Atoms {
  explicit Atoms(xcb_connection_t* c)
      : stacking(internAtom(c, "_NET_CLIENT_LIST_STACKING")),
        restack(internAtom(c, "_NET_RESTACK_WINDOW")),
        state(internAtom(c, "_NET_WM_STATE")),
        hidden(internAtom(c, "_NET_WM_STATE_HIDDEN")),
        above(internAtom(c, "_NET_WM_STATE_ABOVE")),
        below(internAtom(c, "_NET_WM_STATE_BELOW")),
        fullscreen(internAtom(c, "_NET_WM_STATE_FULLSCREEN")),
        desktop(internAtom(c, "_NET_WM_DESKTOP")),
        currentDesktop(internAtom(c, "_NET_CURRENT_DESKTOP")),
        showingDesktop(internAtom(c, "_NET_SHOWING_DESKTOP")),
        activeWindow(internAtom(c, "_NET_ACTIVE_WINDOW")),
        wmState(internAtom(c, "WM_STATE")) {}
  std::uint32_t stacking, restack, state, hidden, above, below, fullscreen, desktop, currentDesktop, showingDesktop,
      activeWindow, wmState;
};

// What the X server and the window manager say about one window, read in one round trip.
struct X11WindowStacking::View {
  bool viewable = false;
  bool managed = false;  // the window manager has given it a WM_STATE
  bool iconic = false;
  std::vector<std::uint32_t> states;
  std::vector<std::uint32_t> desktop;  // empty when not published
  bool showingDesktop = false;
  std::vector<std::uint32_t> stacking;  // bottom to top; empty without a window manager's list
};

X11WindowStacking::X11WindowStacking() {
  connection_ = qtXcbConnection();
  if (connection_ && !xcb_connection_has_error(connection_)) root_ = defaultRootWindow(connection_);
  if (!root_) {
    connection_ = nullptr;
    return;
  }
  atoms_ = new Atoms(connection_);
  // The window manager announces the stacking order, the desktop shown and show-desktop as
  // property changes on the root.
  const XcbReply<xcb_get_window_attributes_reply_t> attributes(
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
  delete atoms_;
}

bool X11WindowStacking::watched(std::uint32_t window) const {
  return window && (window == knownWindow_ || contains(group_, window));
}

// Qt asks for property and structure events of its own top-level windows, so those of the
// watched windows reach this filter too.
bool X11WindowStacking::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t" || !message) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  switch (event->response_type & 0x7f) {
    case XCB_PROPERTY_NOTIFY: {
      const auto* e = static_cast<const xcb_property_notify_event_t*>(message);
      const Atoms& a = *atoms_;
      if ((e->window == root_ && (e->atom == a.stacking || e->atom == a.currentDesktop || e->atom == a.showingDesktop ||
                                  e->atom == a.activeWindow)) ||
          (watched(e->window) && (e->atom == a.state || e->atom == a.desktop || e->atom == a.wmState))) {
        changed();
      }
      break;
    }
    case XCB_UNMAP_NOTIFY:
      if (watched(static_cast<const xcb_unmap_notify_event_t*>(message)->window)) changed();
      break;
    case XCB_MAP_NOTIFY:
      if (watched(static_cast<const xcb_map_notify_event_t*>(message)->window)) changed();
      break;
    case XCB_CONFIGURE_NOTIFY:
      if (watched(static_cast<const xcb_configure_notify_event_t*>(message)->window)) changed();
      break;
    case XCB_REPARENT_NOTIFY:
      if (watched(static_cast<const xcb_reparent_notify_event_t*>(message)->window)) changed();
      break;
    default: break;
  }
  return false;
}

// A burst of events (one change of the window manager sends several) asks once, as soon as
// the events queued with it have been read.
void X11WindowStacking::changed() {
  known_ = false;
  onChange_.ask();
}

void X11WindowStacking::setChangeHandler(std::function<void()> handler) { onChange_.setHandler(std::move(handler)); }

void X11WindowStacking::setGroup(const std::vector<std::uintptr_t>& windows) {
  group_.clear();
  for (const std::uintptr_t w : windows) group_.push_back(static_cast<std::uint32_t>(w));
  known_ = false;
}

X11WindowStacking::View X11WindowStacking::look(std::uint32_t window) {
  const Atoms& a = *atoms_;
  const auto attributes = xcb_get_window_attributes(connection_, window);
  const auto wmState = xcb_get_property(connection_, 0, window, a.wmState, a.wmState, 0, 2);
  const auto states = xcb_get_property(connection_, 0, window, a.state, XCB_ATOM_ATOM, 0, 64);
  const auto desktop = xcb_get_property(connection_, 0, window, a.desktop, XCB_ATOM_CARDINAL, 0, 1);
  const auto showing = xcb_get_property(connection_, 0, root_, a.showingDesktop, XCB_ATOM_CARDINAL, 0, 1);
  const auto stacking = xcb_get_property(connection_, 0, root_, a.stacking, XCB_ATOM_WINDOW, 0, 4096);
  View v;
  const XcbReply<xcb_get_window_attributes_reply_t> attr(
      xcb_get_window_attributes_reply(connection_, attributes, nullptr));
  v.viewable = attr && attr->map_state == XCB_MAP_STATE_VIEWABLE;
  const auto wm = items(connection_, wmState);
  v.managed = !wm.empty();
  v.iconic = v.managed && wm[0] == kIconicState;
  v.states = items(connection_, states);
  v.desktop = items(connection_, desktop);
  const auto shown = items(connection_, showing);
  v.showingDesktop = !shown.empty() && shown[0] != 0;
  v.stacking = items(connection_, stacking);
  return v;
}

bool X11WindowStacking::isOnTop(std::uintptr_t window) {
  if (!connection_ || !window) return true;
  const auto id = static_cast<std::uint32_t>(window);
  if (known_ && knownWindow_ == id) return knownOnTop_;
  knownWindow_ = id;
  const View v = look(id);
  bool onTop = v.viewable && !v.showingDesktop;
  if (onTop && !v.stacking.empty()) {
    // A window manager keeps the list: the window's states count too, and no window outside
    // the group may lie above it.
    const Atoms& a = *atoms_;
    onTop = (!v.managed ||
             (contains(v.states, a.above) && !contains(v.states, a.hidden) && !contains(v.states, a.below))) &&
            (v.desktop.empty() || v.desktop[0] == kAllDesktops);
    const auto own = std::find(v.stacking.begin(), v.stacking.end(), id);
    onTop = onTop && own != v.stacking.end() &&
            std::all_of(own + 1, v.stacking.end(), [this](std::uint32_t w) { return contains(group_, w); });
    known_ = true;  // the window manager announces every change of these
  } else if (onTop) {
    onTop = onTopByTree(id);
  }
  knownOnTop_ = onTop;
  return onTop;
}

// The child of the root that holds the window (the window manager's frame, or the window).
std::uint32_t X11WindowStacking::topLevelOf(std::uint32_t window) {
  for (int depth = 0; depth < 16 && window; ++depth) {
    const XcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
    if (!tree) return 0;
    if (tree->parent == root_ || tree->parent == 0) return window;
    window = tree->parent;
  }
  return 0;
}

// No window manager list: the mapped children of the root, bottom to top.
bool X11WindowStacking::onTopByTree(std::uint32_t window) {
  const std::uint32_t own = topLevelOf(window);
  const XcbReply<xcb_query_tree_reply_t> tree(
      xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
  if (!own || !tree) return true;
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  for (int i = xcb_query_tree_children_length(tree.get()) - 1; i >= 0; --i) {
    if (children[i] == own || contains(group_, children[i])) {
      if (children[i] == own) return true;
      continue;
    }
    const XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, children[i]), nullptr));
    // Unmapped windows and pop-ups (menus, tooltips) that bypass the window manager do not count.
    if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && !attributes->override_redirect) return false;
  }
  return true;
}

void X11WindowStacking::sendToRoot(std::uint32_t window, std::uint32_t type, std::uint32_t d0, std::uint32_t d1,
                                   std::uint32_t d2) {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = type;
  event.data.data32[0] = d0;
  event.data.data32[1] = d1;
  event.data.data32[2] = d2;
  event.data.data32[3] = type == atoms_->state ? kSourcePager : 0;
  xcb_send_event(connection_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
}

void X11WindowStacking::raiseToTop(std::uintptr_t window) {
  if (!connection_ || !window) return;
  known_ = false;
  const auto id = static_cast<xcb_window_t>(window);
  const Atoms& a = *atoms_;
  const View v = look(id);
  if (v.showingDesktop) sendToRoot(root_, a.showingDesktop, 0);
  if (!v.viewable) {
    if (!v.iconic) {
      // Unmapped by someone else: the window manager forgets it (or is about to). It takes
      // these states from the window when it manages it again.
      const std::uint32_t states[] = {a.above};
      xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, id, a.state, XCB_ATOM_ATOM, 32, 1, states);
      xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, id, a.desktop, XCB_ATOM_CARDINAL, 32, 1, &kAllDesktops);
    }
    xcb_map_window(connection_, id);  // also takes a minimised window out of its icon
    // The window manager takes a moment to manage it again, and may place it as it likes
    // without the toolkit noticing: look again shortly after.
    QTimer::singleShot(kRemapCheckMs, onChange_.context(), [this] { changed(); });
  }
  if (v.managed) {
    if (contains(v.states, a.hidden) || v.iconic) sendToRoot(id, a.state, kStateRemove, a.hidden);
    if (contains(v.states, a.below)) sendToRoot(id, a.state, kStateRemove, a.below);
    if (!contains(v.states, a.above)) sendToRoot(id, a.state, kStateAdd, a.above);
    if (v.desktop.empty() || v.desktop[0] != kAllDesktops) sendToRoot(id, a.desktop, kAllDesktops, kSourcePager);
  }
  // Windows above it in full screen sit in a layer of their own above it: end their full
  // screen.
  const auto own = std::find(v.stacking.begin(), v.stacking.end(), id);
  if (own != v.stacking.end()) {
    std::vector<std::pair<std::uint32_t, xcb_get_property_cookie_t>> above;
    for (auto w = own + 1; w != v.stacking.end(); ++w) {
      if (!contains(group_, *w))
        above.emplace_back(*w, xcb_get_property(connection_, 0, *w, a.state, XCB_ATOM_ATOM, 0, 64));
    }
    for (const auto& [other, cookie] : above) {
      if (contains(items(connection_, cookie), a.fullscreen)) sendToRoot(other, a.state, kStateRemove, a.fullscreen);
    }
  }
  if (!v.stacking.empty()) sendToRoot(id, a.restack, kSourcePager, XCB_NONE, kDetailAbove);
  // Without a window manager the requests above go nowhere; stacking the window itself works.
  const std::uint32_t aboveAll = XCB_STACK_MODE_ABOVE;
  if (topLevelOf(id) == id) xcb_configure_window(connection_, id, XCB_CONFIG_WINDOW_STACK_MODE, &aboveAll);
  xcb_flush(connection_);
}

}  // namespace qelvo::platform
