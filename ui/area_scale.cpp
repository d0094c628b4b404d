#include "ui/area_scale.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace qelvo::ui {
namespace {

// Source spans of one target pixel along one axis: the first source index and the weight
// (in 1/256 of a source pixel, summing to 256 * scale) of each covered source pixel.
struct Span {
  int first = 0;
  std::vector<std::uint32_t> weights;
  std::uint64_t total = 0;  // of the weights
};

std::vector<Span> spans(int from, int to) {
  std::vector<Span> out(static_cast<std::size_t>(to));
  // In units of 1/to of a source pixel, target pixel i covers [i * from, (i + 1) * from).
  for (int i = 0; i < to; ++i) {
    const std::int64_t begin = static_cast<std::int64_t>(i) * from, end = begin + from;
    Span& s = out[static_cast<std::size_t>(i)];
    s.first = static_cast<int>(begin / to);
    for (std::int64_t p = s.first; p * to < end && p < from; ++p) {
      const std::int64_t lo = std::max(begin, p * to), hi = std::min(end, (p + 1) * to);
      s.weights.push_back(static_cast<std::uint32_t>((hi - lo) * 256 / to));
      s.total += s.weights.back();
    }
  }
  return out;
}

}  // namespace

QImage areaScaled(const QImage& source, int width, int height) {
  if (width <= 0 || height <= 0 || source.isNull() || width > source.width() || height > source.height())
    return source.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  if (width == source.width() && height == source.height()) return source;
  const QImage src = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const auto xs = spans(src.width(), width);
  const auto ys = spans(src.height(), height);

  // Columns first, into one row of sums per source row (4 channels each), then rows.
  std::vector<std::uint32_t> columns(static_cast<std::size_t>(src.height()) * static_cast<std::size_t>(width) * 4);
  for (int y = 0; y < src.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    std::uint32_t* out = &columns[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4];
    for (int x = 0; x < width; ++x) {
      const Span& s = xs[static_cast<std::size_t>(x)];
      std::uint32_t a = 0, r = 0, g = 0, b = 0;
      for (std::size_t k = 0; k < s.weights.size(); ++k) {
        const QRgb p = line[s.first + static_cast<int>(k)];
        const std::uint32_t w = s.weights[k];
        a += qAlpha(p) * w;
        r += qRed(p) * w;
        g += qGreen(p) * w;
        b += qBlue(p) * w;
      }
      out[4 * x] = a;
      out[4 * x + 1] = r;
      out[4 * x + 2] = g;
      out[4 * x + 3] = b;
    }
  }
  QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < height; ++y) {
    const Span& s = ys[static_cast<std::size_t>(y)];
    auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < width; ++x) {
      std::uint64_t c[4] = {0, 0, 0, 0};
      for (std::size_t k = 0; k < s.weights.size(); ++k) {
        const std::uint32_t* in =
            &columns[(static_cast<std::size_t>(s.first) + k) * static_cast<std::size_t>(width) * 4 +
                     4 * static_cast<std::size_t>(x)];
        for (int ch = 0; ch < 4; ++ch) c[ch] += static_cast<std::uint64_t>(in[ch]) * s.weights[k];
      }
      const std::uint64_t total = std::max<std::uint64_t>(1, s.total * xs[static_cast<std::size_t>(x)].total);
      const auto channel = [&](int ch) {
        return static_cast<int>(std::min<std::uint64_t>(255, (c[ch] + total / 2) / total));
      };
      line[x] = qRgba(channel(1), channel(2), channel(3), channel(0));
    }
  }
  return result.convertToFormat(source.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

}  // namespace qelvo::ui
