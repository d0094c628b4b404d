#pragma once
// Where the board's pictures and cursors live among the program's built-in resources.

namespace qelvo::assets {

inline constexpr char kMainBackground[] = ":/pictures/main_background.jpg";  // JPEG 960×720
inline constexpr int kMainBackgroundWidth = 960, kMainBackgroundHeight = 720;
// The same picture shrunk to the size the main window draws it at.
inline constexpr char kMainBackgroundAtWindow[] = ":/pictures/main_background_window.jpg";
inline constexpr int kMainBackgroundAtWindowWidth = 342, kMainBackgroundAtWindowHeight = 257;
inline constexpr char kProgramIcon[] = ":/pictures/program_icon.ico";        // one 32×32 32-bpp image
inline constexpr char kVolumeTrack[] = ":/pictures/volume_track.jpg";        // JPEG 97×12
inline constexpr char kVolumeKnob[] = ":/pictures/volume_knob.bmp";          // BMP 24-bpp 30×8
inline constexpr char kLockBackground[] = ":/pictures/lock_background.jpg";  // JPEG 450×450
// Pixels of this colour in the volume knob are transparent.
inline constexpr unsigned kVolumeKnobTransparentRgb = 0xff00ff;

// Arrow-with-star cursors, 32×32 with 32-bit colour; they differ only in the star's colour.
inline constexpr char kCursorWhiteStar[] = ":/cursors/star_white.cur";
inline constexpr char kCursorPinkStar[] = ":/cursors/star_pink.cur";
inline constexpr char kCursorCyanStar[] = ":/cursors/star_cyan.cur";
inline constexpr char kCursorGreenStar[] = ":/cursors/star_green.cur";
inline constexpr char kCursorYellowStar[] = ":/cursors/star_yellow.cur";
// The idle lock's no-entry sign, 32×32 with 32-bit colour, hot spot (0, 0).
inline constexpr char kCursorNoEntry[] = ":/cursors/no_entry.cur";
// The arrow's tip: where a click lands.
inline constexpr int kCursorHotSpotX = 3;
inline constexpr int kCursorHotSpotY = 2;

}  // namespace qelvo::assets
