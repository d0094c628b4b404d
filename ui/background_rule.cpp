#include "ui/background_rule.h"

#include <cmath>

namespace qelvo::ui {

Rect backgroundRect(int pictureWidth, int pictureHeight, int clientWidth, int clientHeight) {
  if (pictureWidth <= 0 || pictureHeight <= 0 || clientWidth <= 0 || clientHeight <= 0) return {};
  int width = pictureWidth;
  int height = pictureHeight;
  if (pictureWidth > clientWidth || pictureHeight > clientHeight) {
    // Scale by the tighter side; the other side is rounded and never exceeds the client.
    if (static_cast<long long>(clientWidth) * pictureHeight <= static_cast<long long>(clientHeight) * pictureWidth) {
      width = clientWidth;
      height = static_cast<int>(std::lround(static_cast<double>(pictureHeight) * clientWidth / pictureWidth));
      if (height > clientHeight) height = clientHeight;
    } else {
      height = clientHeight;
      width = static_cast<int>(std::lround(static_cast<double>(pictureWidth) * clientHeight / pictureHeight));
      if (width > clientWidth) width = clientWidth;
    }
    if (width < 1) width = 1;
    if (height < 1) height = 1;
  }
  return {(clientWidth - width) / 2, (clientHeight - height) / 2, width, height};
}

}  // namespace qelvo::ui
