#include "platform/x11/x11_screen_areas.h"

#include <xcb/xcb.h>
#include <xcb/xinerama.h>

#include <cstdlib>
#include <memory>

#include "platform/x11/qt_xcb.h"

namespace qelvo::platform {
namespace {}  // namespace

std::vector<ScreenArea> X11ScreenAreas::areas() {
  xcb_connection_t* c = qtXcbConnection();
  if (!c) return {};
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_xinerama_id);
  if (!extension || !extension->present) return {};
  const XcbReply<xcb_xinerama_is_active_reply_t> active(
      xcb_xinerama_is_active_reply(c, xcb_xinerama_is_active(c), nullptr));
  if (!active || !active->state) return {};
  const XcbReply<xcb_xinerama_query_screens_reply_t> screens(
      xcb_xinerama_query_screens_reply(c, xcb_xinerama_query_screens(c), nullptr));
  if (!screens) return {};
  std::vector<ScreenArea> areas;
  const xcb_xinerama_screen_info_t* info = xcb_xinerama_query_screens_screen_info(screens.get());
  for (int i = 0; i < xcb_xinerama_query_screens_screen_info_length(screens.get()); ++i) {
    areas.push_back({info[i].x_org, info[i].y_org, info[i].width, info[i].height});
  }
  return areas;
}

}  // namespace qelvo::platform
