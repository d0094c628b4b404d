#include "ui/board_look.h"

#include "ui/cursors.h"
#include "ui/fonts.h"
#include "ui/pictures.h"

namespace qelvo::ui {

ControlLook boardLook() {
  ControlLook look;
  look.font = fontFor;
  look.cursor = cursorFor;
  look.picture = [](Picture picture) -> QPixmap {
    switch (picture) {
      case Picture::VolumeKnob: return pictures::volumeKnob();
      case Picture::VolumeTrack: return pictures::volumeTrack();
      case Picture::LockBackground: return QPixmap::fromImage(pictures::lockBackground());
      case Picture::None: break;
    }
    return {};
  };
  look.fixedCells = songIsStandIn();
  return look;
}

}  // namespace qelvo::ui
