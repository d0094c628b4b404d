#pragma once
// Settings kept in memory, for tests of subsystems that store something.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "settings/settings_store.h"

namespace qelvo::fakes {

class MemorySettings : public settings::Store {
 public:
  std::string read(const std::string& section, const std::string& key) override {
    ++reads;
    const auto found = values.find({section, key});
    return found == values.end() ? std::string() : found->second;
  }
  bool write(const std::string& section, const std::string& key, const std::string& value) override {
    writes.push_back({section, key, value});
    if (refuseWrites) return false;
    values[{section, key}] = value;
    return true;
  }

  struct Write {
    std::string section, key, value;
  };
  std::map<std::pair<std::string, std::string>, std::string> values;
  std::vector<Write> writes;  // every write asked for, refused or not
  bool refuseWrites = false;  // a settings file that cannot be written
  int reads = 0;
};

}  // namespace qelvo::fakes
