/*
 * One object serves both interfaces: write() and start() append to their lists and report success.
 */
#pragma once
// Writes of an executable and starts of a program, noted and nothing done.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/program_files.h"

namespace qelvo::fakes {

class RecordingProgramFiles : public platform::ExecutableFiles, public platform::ProgramStarter {
 public:
  struct Write {
    std::string path;
    // Points into the caller's buffer, which is not copied, so read through it only while that
    // buffer lives.
    const std::uint8_t* data;
    std::size_t size;
  };
  std::vector<Write> writes;
  std::vector<std::string> starts;
  Written write(const std::string& path, std::span<const std::uint8_t> bytes) override {
    writes.push_back({path, bytes.data(), bytes.size()});
    return Written::Done;
  }
  // False even right after a write() of the same bytes.
  bool holds(const std::string&, std::span<const std::uint8_t>) override { return false; }
  bool start(const std::string& path) override {
    starts.push_back(path);
    return true;
  }
};

}  // namespace qelvo::fakes
