#pragma once
// A take on disk while it is recorded, so that a long take costs no memory and survives the
// recorder's crash: one WAV file per take in a folder of passing files, named after the
// recorder's process. Its header carries the take's format from the start and zero lengths
// until the take has been saved once; a file with zero lengths whose process is gone is a
// take nobody saved.
//
// Frames are appended on the device's thread; everything else runs on the GUI thread while no
// frame is being appended (the caller keeps the two apart).

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio_output.h"

namespace qelvo::recorder {

class TakeSpool {
 public:
  // Spool files go to `folder`, which is made when missing.
  explicit TakeSpool(std::string folder);
  ~TakeSpool();  // the file goes with it
  TakeSpool(const TakeSpool&) = delete;
  TakeSpool& operator=(const TakeSpool&) = delete;

  // The folder of passing files in the user's cache folder.
  static std::string defaultFolder();

  // Removes the previous take's file and begins an empty one in this format; false when the
  // file cannot be made.
  bool begin(const platform::PcmFormat& format);
  // Appends whole frames. False when they cannot all be written (a full disk, say): the file
  // then keeps the frames written before, and the spool takes nothing more.
  bool append(const std::uint8_t* data, std::size_t size);
  bool failed() const { return failed_; }
  bool open() const { return file_ != nullptr || !path_.empty(); }
  std::uint64_t dataBytes() const { return dataBytes_; }
  const platform::PcmFormat& format() const { return format_; }
  const std::string& path() const { return path_; }

  // The take's frames, in order.
  std::vector<std::uint8_t> readAll() const;
  // Writes the take as a WAV file at `path` (see writeWavFile); false when it cannot.
  bool saveAs(const std::string& path) const;
  // The take has been saved: its header gets its lengths, so nobody is asked about it again.
  void markSaved();
  // Lets go of the take and removes its file.
  void discard();

  // Takes over the file of an ended recorder's take that was never saved, found by
  // unsavedLeftovers(); false when it is no such file.
  bool adopt(const std::string& path);
  // Files in `folder` of takes nobody saved whose recorders have ended. Spool files of ended
  // recorders whose takes were saved or are empty are removed on the way.
  static std::vector<std::string> unsavedLeftovers(const std::string& folder);

 private:
  void closeFile();

  std::string folder_;
  std::string path_;
  std::FILE* file_ = nullptr;
  platform::PcmFormat format_{};
  std::uint64_t dataBytes_ = 0;
  bool failed_ = false;
};

}  // namespace qelvo::recorder
