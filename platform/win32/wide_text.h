#pragma once
// The program's texts and paths are UTF-8 with "/" between folders; the system's W functions
// take UTF-16 with "\".
#include <string>
#include <string_view>

namespace qelvo::platform::win32 {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// A path for the system: UTF-16, every "/" made a "\".
std::wstring nativePath(std::string_view utf8Path);
// A path the system gave, for the program: UTF-8, every "\" made a "/".
std::string programPath(std::wstring_view nativePath);

}  // namespace qelvo::platform::win32
