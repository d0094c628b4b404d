/*
 * Keeps one take in a WAV file that grows as frames arrive, and finds such files again after their
 * process has ended. begin() writes a header with zero lengths, append() adds frames behind it,
 * and markSaved() fills the lengths in, so a zero data length marks a take as unsaved. path_ names
 * the current take, while file_ is open only as long as frames may still be added. dataBytes_ is
 * the count of good bytes that reading and saving go by. No locking is done here.
 */
#include "recorder/take_spool.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/file_paths.h"
#include "platform/process_ids.h"
#include "platform/user_folders.h"
#include "recorder/wav_file.h"

namespace qelvo::recorder {
namespace {

namespace fs = std::filesystem;
using platform::fromFileSystemPath;
using platform::toFileSystemPath;

constexpr const char* kPrefix = "take-";
constexpr const char* kSuffix = ".wav";

// take-<pid>-<n>.wav: the process that records it, and its take number within the process.
std::string spoolName(std::int64_t pid, int n) {
  return kPrefix + std::to_string(pid) + "-" + std::to_string(n) + kSuffix;
}

// The process id in a spool file's name; empty for any other name.
std::optional<std::int64_t> spoolOwner(const std::string& name) {
  const std::string prefix = kPrefix, suffix = kSuffix;
  // The name must be longer than prefix and suffix together, 9 characters, so the two cannot
  // overlap and something is left between them.
  if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    return std::nullopt;
  const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  // For take-4711-2.wav the middle is 4711-2 and the digits before the dash give 4711. What
  // follows the dash is not examined.
  const std::size_t dash = middle.find('-');
  if (dash == 0 || dash == std::string::npos) return std::nullopt;
  std::int64_t pid = 0;
  for (char c : middle.substr(0, dash)) {
    // The bound is tested before multiplying, so pid * 10 + 9 still fits into 64 bits.
    if (c < '0' || c > '9' || pid > (INT64_MAX - 9) / 10) return std::nullopt;
    pid = pid * 10 + (c - '0');
  }
  return pid;
}

std::optional<WavHeaderFields> headerOf(const std::string& path) {
  std::array<std::uint8_t, kWavHeaderBytes> bytes{};
  std::ifstream in(toFileSystemPath(path), std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), bytes.size())) return std::nullopt;
  return readWavHeader(bytes);
}

// The whole frames after the header.
std::uint64_t framesBytesOf(const std::string& path, const platform::PcmFormat& format) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(toFileSystemPath(path), ec);
  // A file no longer than its header holds no frames; returning here also keeps the unsigned
  // subtraction below from wrapping.
  if (ec || size <= kWavHeaderBytes || format.blockAlign == 0) return 0;
  const std::uint64_t data = std::min<std::uint64_t>(size - kWavHeaderBytes, kMaxWavData);
  // Cuts off a frame that was only partly written: 1003 data bytes with 4-byte frames count as
  // 1000.
  return data / format.blockAlign * format.blockAlign;
}

// Guards against a foreign or damaged header. The frame size must agree with the other fields, for
// instance 2 channels of 16 bits with 4 bytes, so it is never 0 for an accepted format.
bool plausible(const platform::PcmFormat& f) {
  return f.formatTag == 1 && (f.channels == 1 || f.channels == 2) && (f.bitsPerSample == 8 || f.bitsPerSample == 16) &&
         f.samplesPerSecond > 0 && f.blockAlign == f.channels * f.bitsPerSample / 8;
}

// Shared by every spool in the process, so two of them never choose the same file name.
std::atomic<int> takesMade{0};

}  // namespace

TakeSpool::TakeSpool(std::string folder) : folder_(std::move(folder)) {}

TakeSpool::~TakeSpool() { discard(); }

// Falls back to the system's temporary folder; when there is none either, the result is empty and
// begin() fails on it.
std::string TakeSpool::defaultFolder() {
  const std::string cache = platform::userCacheFolder();
  if (!cache.empty()) return cache + "/qelvo";
  std::error_code ec;
  const fs::path temp = fs::temp_directory_path(ec);
  return ec ? std::string() : fromFileSystemPath(temp / "qelvo");
}

bool TakeSpool::begin(const platform::PcmFormat& format) {
  discard();
  failed_ = false;
  format_ = format;
  dataBytes_ = 0;
  if (folder_.empty() || !platform::makeFolders(folder_)) return false;
  path_ = fromFileSystemPath(toFileSystemPath(folder_) / spoolName(platform::ownProcessId(), takesMade.fetch_add(1)));
  file_ = platform::openFile(path_, "wb");
  if (!file_) {
    path_.clear();
    return false;
  }
  // Every frame goes to the system at once: what the device delivered survives the recorder.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  const auto header = wavHeader(format, 0);
  std::array<std::uint8_t, kWavHeaderBytes> unsaved = header;
  // wavHeader() puts 36 into the RIFF length at offset 4 even for no data, so both length fields
  // are zeroed by hand.
  for (std::size_t at : {4, 40}) unsaved[at] = unsaved[at + 1] = unsaved[at + 2] = unsaved[at + 3] = 0;
  if (std::fwrite(unsaved.data(), 1, unsaved.size(), file_) != unsaved.size()) {
    discard();
    return false;
  }
  return true;
}

bool TakeSpool::append(const std::uint8_t* data, std::size_t size) {
  if (!file_ || failed_) return false;
  if (size == 0) return true;
  // The size limit is tested first, so a piece that would outgrow a WAV file is not written at
  // all.
  if (dataBytes_ + size <= kMaxWavData && std::fwrite(data, 1, size, file_) == size) {
    dataBytes_ += size;
    return true;
  }
  // Part of it may have landed: the file goes back to the frames it held.
  failed_ = true;
  // Closed before the file is cut back. With file_ null and failed_ set, further appends are
  // refused until begin() or adopt() starts over.
  std::fclose(file_);
  file_ = nullptr;
  std::error_code ec;
  fs::resize_file(toFileSystemPath(path_), kWavHeaderBytes + dataBytes_, ec);
  return false;
}

// Reads through a stream of its own, leaving the writing position of file_ alone. The result is
// all or nothing: a short read gives an empty vector.
std::vector<std::uint8_t> TakeSpool::readAll() const {
  std::vector<std::uint8_t> bytes(dataBytes_);
  if (path_.empty() || bytes.empty()) return bytes;
  std::ifstream in(toFileSystemPath(path_), std::ios::binary);
  in.seekg(kWavHeaderBytes);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) bytes.clear();
  return bytes;
}

bool TakeSpool::saveAs(const std::string& path) const {
  if (path_.empty()) return false;
  return writeWavFile(path, format_, path_, kWavHeaderBytes, dataBytes_);
}

void TakeSpool::markSaved() {
  if (path_.empty()) return;
  closeFile();  // a saved take takes no more frames
  // This mode overwrites the header in place and leaves the frames behind it; "wb" would empty the
  // file. path_ stays set, so the take can still be read or saved again.
  if (std::FILE* f = platform::openFile(path_, "r+b")) {
    const auto header = wavHeader(format_, static_cast<std::uint32_t>(dataBytes_));
    std::fwrite(header.data(), 1, header.size(), f);
    std::fclose(f);
  }
}

void TakeSpool::discard() {
  closeFile();
  if (!path_.empty()) {
    std::error_code ec;
    fs::remove(toFileSystemPath(path_), ec);
    path_.clear();
  }
  dataBytes_ = 0;
}

void TakeSpool::closeFile() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

bool TakeSpool::adopt(const std::string& path) {
  const auto header = headerOf(path);
  // Everything is checked before discard(), so a refused file leaves the current take as it was.
  // After success file_ stays null: an adopted take can be read and saved but not continued.
  if (!header || header->dataLength != 0 || !plausible(header->format)) return false;
  discard();
  failed_ = false;
  path_ = path;
  format_ = header->format;
  dataBytes_ = framesBytesOf(path, format_);
  return true;
}

std::vector<std::string> TakeSpool::unsavedLeftovers(const std::string& folder) {
  std::vector<std::string> found;
  std::error_code ec;
  // A folder that is missing or cannot be read sets ec and yields no entries, hence an empty list.
  for (const auto& entry : fs::directory_iterator(toFileSystemPath(folder), ec)) {
    const std::string name = fromFileSystemPath(entry.path().filename());
    const auto owner = spoolOwner(name);
    // Files of live processes are left alone, since a take may be growing in them; names that do
    // not fit the pattern are passed over too.
    if (!owner || *owner == platform::ownProcessId() || platform::isProcessRunning(*owner)) continue;
    if (!entry.is_regular_file(ec)) continue;
    const std::string path = fromFileSystemPath(entry.path());
    const auto header = headerOf(path);
    // A file with zero length and whole frames whose format is not plausible() is neither listed
    // nor removed.
    if (header && header->dataLength == 0 && plausible(header->format) && framesBytesOf(path, header->format) > 0) {
      found.push_back(path);
    } else if (!header || header->dataLength != 0 || framesBytesOf(path, header->format) == 0) {
      fs::remove(entry.path(), ec);  // saved, or holding nothing to save
    }
  }
  // Directory order is unspecified. The sort is by text, so take-10-0.wav comes before
  // take-9-0.wav.
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace qelvo::recorder
