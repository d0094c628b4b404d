#include "ui/fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStringList>

namespace qelvo::ui {

QString songFamily() {
  static const QString family = [] {
    const QStringList families = QFontDatabase::families();
    // "宋体" itself first, then look-alikes: a fixed half-width/full-width grid keeps the frame
    // lines of dashes as long as they were drawn for. A font may be listed under its Chinese name
    // only (the Windows font list gives the name in the system's language).
    for (const char* candidate : {"宋体", "SimSun", "NSimSun", "WenQuanYi Micro Hei Mono", "文泉驿等宽微米黑",
                                  "Noto Sans Mono CJK SC", "WenQuanYi Micro Hei", "文泉驿微米黑", "Noto Sans CJK SC"}) {
      const QString name = QString::fromUtf8(candidate);
      if (families.contains(name, Qt::CaseInsensitive)) return name;
    }
    return QString::fromUtf8("宋体");
  }();
  return family;
}

bool songIsStandIn() {
  static const bool standIn = [] {
    const QString family = songFamily();
    return family != QString::fromUtf8("宋体") && family != QStringLiteral("SimSun") &&
           family != QStringLiteral("NSimSun");
  }();
  return standIn;
}

int songCellWidth(char32_t character, int pixelSize) { return character < 0x80 ? pixelSize / 2 : pixelSize; }

QFont fontFor(FontKind kind) {
  switch (kind) {
    case FontKind::Song12:
    case FontKind::Song12Underlined: {
      QFont font(songFamily());
      font.setPixelSize(12);
      font.setWeight(QFont::Normal);
      font.setUnderline(kind == FontKind::Song12Underlined);
      return font;
    }
    case FontKind::DefaultGui: {
      // The systems this board is made for draw their default GUI font as the same 12-pixel
      // "宋体"; the frame lines of dashes are measured for it.
      QFont font(songFamily());
      font.setPixelSize(12);
      return font;
    }
    case FontKind::Song21Bold: {
      QFont font(songFamily());
      font.setPixelSize(21);
      font.setWeight(QFont::Bold);
      return font;
    }
    case FontKind::None: break;
  }
  return QFontDatabase::systemFont(QFontDatabase::GeneralFont);
}

}  // namespace qelvo::ui
