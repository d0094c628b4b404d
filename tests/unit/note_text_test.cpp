// The notepad's replacement rule and the stored form of a note.
#include "tools/note_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/linux/gb18030_text.h"
#include "tools/text_replace.h"

namespace qelvo::tools {
namespace {

std::string gb(const std::string& utf8) { return platform::Gb18030Text().fromUtf8(utf8); }

// The step in bytes for replaceAll: a lead byte takes its second byte along, so a search never
// starts in the middle of a character.
std::size_t gbWidth(unsigned char lead) { return platform::Gb18030Text::leadByte(lead) ? 2 : 1; }

const std::string kPlaceholder(kLineBreakPlaceholder);

struct ReplaceCase {
  const char* what;
  std::string text;
  std::string from;
  std::string to;
  std::string expected;
  bool gb18030 = false;  // step over characters of the settings file's encoding, else UTF-8
};

// At each character the scan either replaces a match and goes on behind it, or copies the
// character whole. In aaaaa the matches for aa start at 0 and 2, and the last a is copied, giving
// bba. With B0 A3 A8 A1 the steps land on 0 and 2, so the A3 A8 at offset 1 is never tried. A lead
// byte cut off at the end claims two bytes where one is left, and must not lead past the text.
TEST(ReplaceAll, ScansWholeCharactersLeftToRight) {
  const std::string ph = kPlaceholder;
  const ReplaceCase cases[] = {
      {"three lines", "一\r\n二\r\n三", "\r\n", ph, "一" + ph + "二" + ph + "三"},
      {"three lines back", "一" + ph + "二" + ph + "三", ph, "\r\n", "一\r\n二\r\n三"},
      {"empty note", "", "\r\n", ph, ""},
      {"empty note back", "", ph, "\r\n", ""},
      {"a typed placeholder becomes a line break", "见" + ph + "面", ph, "\r\n", "见\r\n面"},
      {"lone CR and LF stay", "a\rb\nc\n\r", "\r\n", ph, "a\rb\nc\n\r"},
      {"CR before a pair, LF after it", "\r\r\n\n", "\r\n", ph, "\r" + ph + "\n"},
      {"pairs at both ends", "\r\nx\r\n", "\r\n", ph, ph + "x" + ph},
      {"matches do not overlap", "aaaaa", "aa", "b", "bba"},
      {"an empty search text changes nothing", "abc", "", "x", "abc"},
      {"two-byte characters around a match", gb("中\r\n文"), "\r\n", gb(ph), gb("中" + ph + "文"), true},
      {"two-byte characters around a match, back", gb("中" + ph + "文"), gb(ph), "\r\n", gb("中\r\n文"), true},
      // 埃ā is B0 A3 A8 A1: the bytes of "（" (A3 A8) straddle the two characters.
      {"no match inside a two-byte character", gb("埃ā（"), gb("（"), "(", gb("埃ā") + "(", true},
      {"a cut-off lead byte at the end is copied", gb("中") + "\xB0", "\r\n", gb(ph), gb("中") + "\xB0", true},
      {"UTF-8 text with a match between characters", "中（文）" + ph + "字", ph, "\r\n", "中（文）\r\n字"},
  };
  for (const ReplaceCase& c : cases) {
    const CharWidth width = c.gb18030 ? CharWidth(gbWidth) : CharWidth(utf8Width);
    EXPECT_EQ(replaceAll(c.text, c.from, c.to, width), c.expected) << c.what;
  }
}

// reopened can differ from edited: each kind of line break comes back as LF, and so does a typed
// placeholder, which cannot be told from a stored break.
struct NoteCase {
  const char* what;
  std::string edited;    // the edit box's text
  std::string stored;    // its stored form
  std::string reopened;  // the edit box's text after reopening
};

// CR LF has to count as one break, or a note would gain lines when saved. a\r\nb\rc is stored with
// two placeholders and a final CR LF, and reopens as a\nb\nc.
TEST(NoteText, StoredFormAndBack) {
  const std::string ph = kPlaceholder;
  const NoteCase cases[] = {
      {"three lines", "欢迎\n主持人\n第三行", "欢迎" + ph + "主持人" + ph + "第三行\r\n", "欢迎\n主持人\n第三行"},
      {"empty note", "", "\r\n", ""},
      {"one line", "abc", "abc\r\n", "abc"},
      {"a line break at the end", "abc\n", "abc" + ph + "\r\n", "abc\n"},
      {"only line breaks", "\n\n", ph + ph + "\r\n", "\n\n"},
      {"CR LF and lone CR count as line breaks", "a\r\nb\rc", "a" + ph + "b" + ph + "c\r\n", "a\nb\nc"},
      {"a typed placeholder reopens as a line break", "见" + ph + "面", "见" + ph + "面\r\n", "见\n面"},
  };
  for (const NoteCase& c : cases) {
    const std::string stored = storedNote(c.edited);
    EXPECT_EQ(stored, c.stored) << c.what;
    // The settings file gives the value back without the line break that follows it.
    ASSERT_GE(stored.size(), 2u);
    // The size is unsigned, so without the check above a shorter text would wrap around and substr
    // would return it whole.
    EXPECT_EQ(editNote(stored.substr(0, stored.size() - 2)), c.reopened) << c.what;
  }
}

// Each line ends in an LF, a CR LF and a lone CR. The first CR or LF found must be the closing
// pair, which leaves none before it.
TEST(NoteText, StoredFormHoldsNoLineBreakButTheLastOne) {
  std::string note;
  for (int i = 0; i < 2000; ++i) note += "第" + std::to_string(i) + "行\n\r\n\r";
  const std::string stored = storedNote(note);
  EXPECT_EQ(stored.find_first_of("\r\n"), stored.size() - 2);
}

}  // namespace
}  // namespace qelvo::tools
