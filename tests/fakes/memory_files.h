/*
 * Tests fill the maps and sets directly, and read() and replace() look them up on each call, so a
 * path's state can change between calls.
 */
#pragma once
// Files kept in memory behind platform::FileAccess.
#include <map>
#include <set>
#include <string>

#include "platform/file_access.h"

namespace qelvo::fakes {

class MemoryFiles : public platform::FileAccess {
 public:
  Contents read(const std::string& path) override {
    // Wins over an entry in `files`.
    if (unusable.count(path)) return {Contents::State::Unusable, {}};
    const auto found = files.find(path);
    if (found == files.end()) return {Contents::State::Missing, {}};
    return {Contents::State::Read, found->second};
  }
  Replaced replace(const std::string& path, std::string_view bytes, NewFile made) override {
    ++replacements;
    if (readOnly.count(path)) return Replaced::ReadOnly;
    // Has to precede the assignment, which creates the entry; replacing a file already present
    // leaves `madeAs` alone.
    if (!files.count(path)) madeAs[path] = made;
    files[path] = std::string(bytes);
    return Replaced::Done;
  }

  std::map<std::string, std::string> files;
  std::map<std::string, NewFile> madeAs;  // how each file was made where there was none
  std::set<std::string> readOnly;
  std::set<std::string> unusable;
  // Counts refused calls too.
  int replacements = 0;
};

}  // namespace qelvo::fakes
