#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace qelvo::platform {

// The settings file's text encoding (GB18030 on Linux) against the program's UTF-8.
class AnsiText {
 public:
  virtual ~AnsiText() = default;
  // Never fails: what cannot be converted comes out as U+FFFD.
  virtual std::string fromUtf8(std::string_view utf8) = 0;
  virtual std::string toUtf8(std::string_view ansi) = 0;
  // The bytes of `utf8` when every character of it is stored so that it reads back as
  // itself; nothing otherwise (text that is not UTF-8 among it).
  virtual std::optional<std::string> fromUtf8Exact(std::string_view utf8) = 0;
  // True when the byte at the start of a character begins a multi-byte sequence.
  virtual bool isLeadByte(unsigned char byte) = 0;
};

// The settings file's encoding on this system; safe to use from any thread.
AnsiText& ansiText();

}  // namespace qelvo::platform
