#pragma once
// The text of an INI file, read and changed as a buffer of bytes in the file's own
// encoding. No file access here: settings_file.cpp reads and writes the files.
//
// Format, as the Windows profile functions read it:
//  - lines end in CR LF, LF or a lone CR; leading blanks of a line are ignored;
//  - "[name]" opens a section; "key=value" holds a value; any other line (blank lines,
//    comments) is kept but means nothing;
//  - section and key names compare with ASCII letters case-insensitively and every other
//    character exactly; blanks around a name are not part of it;
//  - the blanks around a value are not part of it, and a value enclosed in a matching pair
//    of quotation marks (" or ') stands for the text between them.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qelvo::settings::ini {

// True for a byte that opens a two-byte unit of the file's encoding.
using LeadByte = std::function<bool(unsigned char)>;

// The value under [section] key, or nothing when the section or the key is missing. When
// the key occurs more than once (also in repeated sections) the first one counts.
std::optional<std::string> findValue(std::string_view file, std::string_view section, std::string_view key,
                                     const LeadByte& lead);

// The text that stands on the line after "key=" so that findValue gives `text` back
// exactly: `text` itself, or `text` inside one extra pair of double quotation marks where
// the reader would otherwise drop blanks or a pair of quotation marks.
std::string lineText(std::string_view text);

// The file with [section] key set to `value`: an existing value replaced in place, a
// missing key added at the end of its section, a missing section added at the end of the
// file. Every other line stays byte for byte as it was; the lines written end in CR LF.
//
// Line breaks (CR LF) at the very end of `value` are not part of the text on the line:
// each one makes an empty line after it, and empty lines already there are reused, so
// writing the same value again leaves the file as it was.
//
// Nothing (no change possible) when a name is empty or cannot stand in the file (a line
// break in either name, "]" in the section, "=" in the key, a key opening with "[", or a
// name ending in a lead byte without its second byte), or when the value holds a line break
// anywhere but at its end.
std::optional<std::string> withValue(std::string_view file, std::string_view section, std::string_view key,
                                     std::string_view value, const LeadByte& lead);

}  // namespace qelvo::settings::ini
