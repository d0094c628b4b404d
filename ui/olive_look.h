#pragma once
// The olive "XP" look of the standard controls: push buttons, line and text edits, lists and
// drop-down lists. Pale olive frames (#A4B97F) around the entry fields and lists,
// cream-to-olive buttons with rounded corners and a darker olive frame, an olive selection.
// Other controls keep the program's base style.
//
// It is a style sheet that names only those control classes, so the board's own painted
// controls (transparent labels, image buttons, page container) look exactly as before.
// Applying it again changes nothing.

#include <QColor>
#include <QString>

class QWidget;

namespace qelvo::ui::olive {

// The scheme's colours, for tests and for controls that paint themselves.
inline const QColor kFieldBorder{0xA4, 0xB9, 0x7F};   // frame of edits, lists, drop-down lists
inline const QColor kButtonBorder{0x6D, 0x80, 0x46};  // frame of push buttons
inline const QColor kButtonFaceTop{0xFF, 0xFF, 0xF7};
inline const QColor kButtonFaceBottom{0xDE, 0xE5, 0xC8};
inline const QColor kFocusBorder{0x7C, 0x9A, 0x3D};  // frame of the button with the focus
inline const QColor kHotBorder{0xE5, 0x97, 0x00};    // frame of the button under the pointer
inline const QColor kSelection{0x93, 0xA0, 0x70};    // selected text and list rows

// The style sheet itself.
QString styleSheet();

// Gives a top-level window and every control in it (now and later) the look.
void applyOliveLook(QWidget& topLevel);

// Gives every window of the program (now and later) the look, message boxes included.
void applyOliveLookEverywhere();

// True when the widget is drawn with the look (set on it, on one of its parents, or on the
// whole program).
bool hasOliveLook(const QWidget& widget);

}  // namespace qelvo::ui::olive
