#pragma once
// The toolkit's own texts (the buttons of a question box, the labels of the file dialog) in
// Chinese, like every text of the programs, whatever language the desktop runs in.

namespace qelvo::platform {

// Loads the toolkit's Chinese translation into the running application; without it installed
// (Debian: qt6-translations-l10n) the toolkit keeps its English texts. Call once, after the
// application object exists.
void useChineseToolkitTexts();

}  // namespace qelvo::platform
