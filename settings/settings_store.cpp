/*
 * Passes Store's reads and writes to the INI file functions, calling path_ before each one, so a
 * changed location takes effect at the next access.
 */
#include "settings/settings_store.h"

#include <utility>

#include "settings/settings_file.h"

namespace qelvo::settings {

FileStore::FileStore(std::function<std::string()> path) : path_(std::move(path)) {}

std::string FileStore::read(const std::string& section, const std::string& key) {
  return readValue(path_(), section, key);
}

bool FileStore::write(const std::string& section, const std::string& key, const std::string& value) {
  return writeValue(path_(), section, key, value);
}

}  // namespace qelvo::settings
