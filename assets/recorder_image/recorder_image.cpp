#include "assets/recorder_image/recorder_image.h"

#include <QResource>
#include <QString>

#include <cstddef>

namespace qelvo::assets {

std::span<const std::uint8_t> recorderImage() {
  static const std::span<const std::uint8_t> image = [] {
    // Stored uncompressed, so the resource's data is the file's own bytes.
    const QResource resource(QStringLiteral(":/recorder/image"));
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression) {
      return std::span<const std::uint8_t>();
    }
    return std::span<const std::uint8_t>(resource.data(), static_cast<std::size_t>(resource.size()));
  }();
  return image;
}

}  // namespace qelvo::assets
