// The INI text logic on byte buffers: what a value reads as, and what a write does to the
// bytes of a file.
#include "settings/ini_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/linux/gb18030_text.h"

namespace qelvo::settings::ini {
namespace {

// Tells findValue and withValue which bytes open a two-byte character, so that they step over its
// second byte instead of reading it as syntax. That second byte may have an ASCII value: 0x81 0x5D
// is one character whose second half equals ].
const LeadByte kLead = [](unsigned char b) { return platform::Gb18030Text::leadByte(b); };

// GB18030 bytes of a UTF-8 text, so the tables below can be written in Chinese.
std::string gb(const std::string& utf8) { return platform::Gb18030Text().fromUtf8(utf8); }

// The expected field keeps two outcomes apart: nullopt when the key is not found in the section,
// and an empty string when the key is there with nothing after its =.
struct ReadCase {
  const char* what;
  std::string file;
  std::string section;
  std::string key;
  std::optional<std::string> expected;
};

// The first matching key wins, but a section without the key does not end the search: a later
// section of the same name is looked through too. CR LF, LF and a lone CR each end a line, so
// K=a\rX=b holds two keys. Blanks around a value are dropped, while those inside a matching pair
// of quotes survive. Only one pair comes off: ""v"" reads as "v" with its inner quotes.
TEST(IniTextRead, FindsValuesAsTheProfileReaderDoes) {
  // Long enough to expose a reader that cuts values at a smaller fixed buffer size.
  const std::string longValue(20000, 'x');
  const ReadCase cases[] = {
      {"empty file", "", "s", "k", std::nullopt},
      {"missing section", "[t]\r\nk=1\r\n", "s", "k", std::nullopt},
      {"missing key", "[s]\r\nj=1\r\n", "s", "k", std::nullopt},
      {"plain value", "[s]\r\nk=1\r\n", "s", "k", "1"},
      {"empty value", "[s]\r\nk=\r\n", "s", "k", ""},
      {"value holding =", "[s]\r\nk=a=b\r\n", "s", "k", "a=b"},
      {"key in a later section", "[a]\r\nk=1\r\n[s]\r\nk=2\r\n", "s", "k", "2"},
      {"ASCII names ignore case", "[Sound]\r\nKey=v\r\n", "sOUND", "kEY", "v"},
      {"Chinese names", gb("[声卡输出]\r\n默认声卡输出=声卡\r\n"), gb("声卡输出"), gb("默认声卡输出"), gb("声卡")},
      {"second bytes are not folded like ASCII", gb("[丄]\r\nk=1\r\n"), gb("乤"), "k", std::nullopt},
      {"a second byte ] does not close the name", gb("[乚]\r\nk=1\r\n"), gb("乚"), "k", "1"},
      {"blanks around the value", "[s]\r\nk = \t v w \t\r\n", "s", "k", "v w"},
      {"blanks around names and lines", "  [ s ]  ; note\r\n\t k \t=1\r\n", "s", "k", "1"},
      {"requested names with trailing blanks", "[s]\r\nk=1\r\n", "s ", "k\t", "1"},
      {"LF line ends", "[s]\nk=1\nj=2", "s", "j", "2"},
      {"a lone CR ends a line", "[s]\r\nK=a\rX=b\r\n[t]\rY=c", "s", "k", "a"},
      {"a lone CR ends a line: the next key", "[s]\r\nK=a\rX=b\r\n[t]\rY=c", "s", "x", "b"},
      {"a lone CR ends a section's line", "[s]\r\nK=a\rX=b\r\n[t]\rY=c", "t", "y", "c"},
      {"LF CR is two line ends", "[s]\n\rk=1\n\r", "s", "k", "1"},
      {"a CR before the value's end", "[s]\r\nk=a\r\r\n", "s", "k", "a"},
      {"double quotes", "[s]\r\nk=\" v \"\r\n", "s", "k", " v "},
      {"single quotes", "[s]\r\nk='v'\r\n", "s", "k", "v"},
      {"one pair only", "[s]\r\nk=\"\"v\"\"\r\n", "s", "k", "\"v\""},
      {"unmatched quotes stay", "[s]\r\nk=\"v'\r\n", "s", "k", "\"v'"},
      {"a lone quote stays", "[s]\r\nk=\"\r\n", "s", "k", "\""},
      {"an empty pair", "[s]\r\nk=\"\"\r\n", "s", "k", ""},
      {"first of two keys", "[s]\r\nk=1\r\nK=2\r\n", "s", "k", "1"},
      {"a repeated section", "[s]\r\nj=1\r\n[t]\r\n[s]\r\nk=2\r\n", "s", "k", "2"},
      {"keys before any section belong to none", "k=1\r\n[s]\r\n", "s", "k", std::nullopt},
      {"a line without = is no key", "[s]\r\nk\r\n", "s", "k", std::nullopt},
      {"a long value is whole", "[s]\r\nk=" + longValue + "\r\n", "s", "k", longValue},
  };
  for (const ReadCase& c : cases) {
    EXPECT_EQ(findValue(c.file, c.section, c.key, kLead), c.expected) << c.what;
  }
}

// Quotes are added in two situations: a blank at either end, which the reader would trim, and a
// first and last character forming a matching pair, which it would strip. So 'pair' is wrapped
// once more and the reader takes off just the outer pair. A single quote character, an opening
// quote alone or two unlike quotes pass through as they are, since the reader leaves them alone.
TEST(IniTextLine, QuotesOnlyWhatTheReaderWouldChange) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"inner  blanks", "inner  blanks"},
      {"\"open", "\"open"},
      {"\"", "\""},
      {"'mixed\"", "'mixed\""},
      {" lead", "\" lead\""},
      {"trail\t", "\"trail\t\""},
      {"\"pair\"", "\"\"pair\"\""},
      {"'pair'", "\"'pair'\""},
      {" ", "\" \""},
  };
  for (const auto& [text, line] : cases) EXPECT_EQ(lineText(text), line) << "[" << text << "]";
}

// Runs the writer and the reader against each other, so a change to the quoting on one side alone
// shows up here. For example, "x"y" starts and ends with the same quote, is stored with a second
// pair around it, and loses only that pair when read. Values with a final line break are left out,
// because the break is written outside the quotes.
TEST(IniTextLine, EveryStoredValueReadsBackExactly) {
  const std::string values[] = {"",      " ",   "\t\t",     "\"",         "\"\"",          "''", " \"x\" ", "\"x\"y\"",
                                "'a\" ", "a\"", "  both  ", gb(" 声卡 "), gb("“中文引号”")};
  for (const std::string& value : values) {
    const std::optional<std::string> file = withValue("", "s", "k", value, kLead);
    // withValue gives no text when it refuses a value, so this has to hold before the result is
    // dereferenced below.
    ASSERT_TRUE(file) << "[" << value << "]";
    EXPECT_EQ(findValue(*file, "s", "k", kLead), value) << *file;
  }
}

// The refusal test reuses this type but reads neither before nor after: it writes into a fixed
// file and expects no result.
struct WriteCase {
  const char* what;
  std::string before;
  std::string section;
  std::string key;
  std::string value;
  std::string after;
};

// A replaced line keeps what stands before its value and loses the rest, with a note like "; x"
// counting as part of the old value. The written line ends in CR LF even among LF or CR lines, and
// the other lines keep their own ends. A new key goes after the section's last line that is not
// empty. A value ending in CR LF needs an empty line after it; one already there is reused, so
// repeated saves do not pile up empty lines.
TEST(IniTextWrite, ChangesOnlyTheLineOfTheValue) {
  const WriteCase cases[] = {
      {"new file", "", "s", "k", "v", "[s]\r\nk=v\r\n"},
      {"replace", "[s]\r\nk=old\r\nj=1\r\n", "s", "k", "new", "[s]\r\nk=new\r\nj=1\r\n"},
      {"replace keeps the key's own spelling and spacing", "[S]\n  K = old ; x\nj=1\n", "s", "k", "new",
       "[S]\n  K = new\r\nj=1\n"},
      {"add a key at the end of its section", "[a]\r\nx=1\r\n\r\n[s]\r\ny=2\r\n\r\n[b]\r\nz=3", "s", "k", "v",
       "[a]\r\nx=1\r\n\r\n[s]\r\ny=2\r\nk=v\r\n\r\n[b]\r\nz=3"},
      {"add a key under a bare header", "[s]\r\n[t]\r\n", "s", "k", "v", "[s]\r\nk=v\r\n[t]\r\n"},
      {"add a key to a last line without line end", "[s]\nx=1", "s", "k", "v", "[s]\nx=1\r\nk=v\r\n"},
      {"add a section after comments", "; c\r\n[a]\nx=1", "s", "k", "v", "; c\r\n[a]\nx=1\r\n[s]\r\nk=v\r\n"},
      {"replace in a later repeated section", "[s]\r\nj=1\r\n[s]\r\nk=1\r\n", "s", "k", "2",
       "[s]\r\nj=1\r\n[s]\r\nk=2\r\n"},
      {"other-case Chinese bytes are another section", gb("[乤]\r\nk=1\r\n"), gb("丄"), "k", "2",
       gb("[乤]\r\nk=1\r\n[丄]\r\nk=2\r\n")},
      {"a value the reader would alter is quoted", "", "s", "k", " v\"", "[s]\r\nk=\" v\"\"\r\n"},
      {"the same value again leaves the file alone", "[s]\r\nk=v\r\n", "s", "k", "v", "[s]\r\nk=v\r\n"},
      // A value ending in CR LF (the notepad's stored form) is followed by an empty line.
      {"a final line break makes an empty line", "", "s", "k", "a b\r\n", "[s]\r\nk=a b\r\n\r\n"},
      {"the line break stays outside the quotes", "", "s", "k", "\"a\"\r\n", "[s]\r\nk=\"\"a\"\"\r\n\r\n"},
      {"an empty line already there is reused", "[s]\r\nk=old\r\n\r\n[t]\r\n", "s", "k", "new\r\n",
       "[s]\r\nk=new\r\n\r\n[t]\r\n"},
      {"an LF empty line is reused too", "[s]\nk=old\n\n[t]\n", "s", "k", "new\r\n", "[s]\nk=new\r\n\r\n[t]\n"},
      {"a value without line break keeps the empty line", "[s]\r\nk=old\r\n\r\n", "s", "k", "v", "[s]\r\nk=v\r\n\r\n"},
      {"a key added with a line break", "[s]\r\nj=1\r\n[t]\r\n", "s", "k", "v\r\n", "[s]\r\nj=1\r\nk=v\r\n\r\n[t]\r\n"},
      {"lone CR lines: replace", "[s]\rK=a\rX=b\r\n", "s", "x", "c", "[s]\rK=a\rX=c\r\n"},
      {"lone CR lines: the value's own line end becomes CR LF", "[s]\rK=a\rX=b", "s", "k", "c", "[s]\rK=c\r\nX=b"},
      {"lone CR lines: add a key", "[s]\rK=a\r[t]\r", "s", "j", "1", "[s]\rK=a\rj=1\r\n[t]\r"},
      {"a lone CR empty line is reused", "[s]\rk=old\r\r[t]", "s", "k", "new\r\n", "[s]\rk=new\r\n\r\n[t]"},
      {"names ending in a whole two-byte character", "", gb("乚"), gb("丄"), "v", gb("[乚]\r\n丄=v\r\n")},
  };
  for (const WriteCase& c : cases) {
    const std::optional<std::string> after = withValue(c.before, c.section, c.key, c.value, kLead);
    ASSERT_TRUE(after) << c.what;
    EXPECT_EQ(*after, c.after) << c.what;
  }
}

// Each row would be read back as something else. A break inside the value starts another line, and
// only a whole CR LF at its end is accepted. A ] closes the section name early, = ends the key and
// a leading [ makes the line a header. A lone lead byte at the end of a name would take the
// following ] or = as its second byte: s\x81 plus ] leaves the header unclosed.
TEST(IniTextWrite, RefusesWhatCannotStandOnOneLine) {
  const WriteCase cases[] = {
      {"line break inside the value", "", "s", "k", "a\r\nb", ""},
      {"LF inside the value", "", "s", "k", "a\nb", ""},
      {"CR at the end of the value", "", "s", "k", "a\r", ""},
      {"LF at the end of the value", "", "s", "k", "a\n", ""},
      {"] in the section", "", "a]b", "k", "v", ""},
      {"line break in the section", "", "a\nb", "k", "v", ""},
      {"= in the key", "", "s", "a=b", "v", ""},
      {"key opening with [", "", "s", "[k", "v", ""},
      {"blank section", "", " \t", "k", "v", ""},
      {"section ending in a lone lead byte", "", "s\x81", "k", "v", ""},
      {"section of a lone lead byte", "", "\xC9", "k", "v", ""},
      {"section ending in a lone lead byte before blanks", "", "s\xFE ", "k", "v", ""},
      {"key ending in a lone lead byte", "", "s", "k\x81", "v", ""},
      {"key ending in a lead byte after a whole character", "", "s", "\x81\x5D\xC9", "v", ""},
      {"blank key", "", "s", " ", "v", ""},
  };
  for (const WriteCase& c : cases) {
    // A refusal is an empty optional, not the old text given back. That differs from writing the
    // same value again, which succeeds and returns the file unchanged.
    EXPECT_FALSE(withValue("[s]\r\nk=old\r\n", c.section, c.key, c.value, kLead)) << c.what;
  }
}

}  // namespace
}  // namespace qelvo::settings::ini
