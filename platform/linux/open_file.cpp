#include "platform/file_paths.h"

namespace qelvo::platform {

// The file system takes the UTF-8 bytes as they are.
std::FILE* openFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

}  // namespace qelvo::platform
