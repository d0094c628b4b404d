#pragma once
// What a subsystem that remembers something sees of the settings: texts under a section and
// a key. Devices and tools receive a Store; the board gives them the one on "配置.ini".
#include <functional>
#include <string>

namespace qelvo::settings {

class Store {
 public:
  virtual ~Store() = default;
  // The stored text, or the empty text when there is none or it cannot be read.
  virtual std::string read(const std::string& section, const std::string& key) = 0;
  // Stores `value`. A failure leaves the stored values as they were and is not reported.
  virtual void write(const std::string& section, const std::string& key, const std::string& value) = 0;
};

// The values of the INI file at path(), asked afresh at each access (readValue / writeValue).
class FileStore : public Store {
 public:
  explicit FileStore(std::function<std::string()> path);

  std::string read(const std::string& section, const std::string& key) override;
  void write(const std::string& section, const std::string& key, const std::string& value) override;

 private:
  std::function<std::string()> path_;
};

}  // namespace qelvo::settings
