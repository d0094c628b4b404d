#include "assets/sound_assets.h"

#include <QResource>
#include <QString>

#include <array>
#include <cstddef>

namespace qelvo::assets {
namespace {

using Table = std::array<std::span<const std::uint8_t>, kSoundCount>;

// Looks every clip up once. The resources are stored uncompressed, so QResource::data() is
// the clip's own bytes inside the executable.
Table findClips() {
  Table table{};
  for (int n = 1; n <= kSoundCount; ++n) {
    QResource resource(QStringLiteral(":/sounds/SFX%1.wav").arg(n, 2, 10, QLatin1Char('0')));
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression) continue;
    table[static_cast<std::size_t>(n - 1)] = {resource.data(), static_cast<std::size_t>(resource.size())};
  }
  return table;
}

}  // namespace

std::span<const std::uint8_t> sound(int number) {
  static const Table table = findClips();
  if (number < 1 || number > kSoundCount) return {};
  return table[static_cast<std::size_t>(number - 1)];
}

}  // namespace qelvo::assets
