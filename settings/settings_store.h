#pragma once
// What a subsystem that remembers something sees of the settings: texts under a section and
// a key. Devices and tools receive a Store; the board gives them the one on "配置.ini".
#include <functional>
#include <string>

#include "settings/settings_keys.h"

namespace qelvo::settings {

class Store {
 public:
  virtual ~Store() = default;
  // The stored text, or the empty text when there is none or it cannot be read.
  virtual std::string read(const std::string& section, const std::string& key) = 0;
  // Stores `value`; false when it could not be stored, which leaves the stored values as
  // they were (most callers go on as if it had been stored).
  virtual bool write(const std::string& section, const std::string& key, const std::string& value) = 0;

  // One of the board's values (settings::keys): the stored text, or what a missing one means.
  std::string get(const Key& key) {
    std::string value = read(key.section, key.key);
    return value.empty() ? std::string(key.missing) : value;
  }
  bool set(const Key& key, const std::string& value) { return write(key.section, key.key, value); }
};

// The values of the INI file at path(), asked afresh at each access (readValue / writeValue).
class FileStore : public Store {
 public:
  explicit FileStore(std::function<std::string()> path);

  std::string read(const std::string& section, const std::string& key) override;
  bool write(const std::string& section, const std::string& key, const std::string& value) override;

 private:
  std::function<std::string()> path_;
};

}  // namespace qelvo::settings
