#include "recorder/line_chart.h"

#include "recorder/recorder_log.h"

#include <QDateTime>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace qelvo::recorder {
namespace {

// How often the chart is drawn is logged once a second (qelvo.recorder.chart.debug=true).

}  // namespace

LineChart::LineChart(QWidget* parent) : QWidget(parent), title_(QStringLiteral("曲线图")) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::TabFocus);
}

void LineChart::setPointCount(int count) { points_.assign(static_cast<std::size_t>(std::max(0, count)), 0.0); }

bool LineChart::setPoint(int k, double value) {
  if (k < 0 || k >= pointCount()) return false;
  points_[static_cast<std::size_t>(k)] = value;
  return true;
}

double LineChart::point(int k) const { return k >= 0 && k < pointCount() ? points_[static_cast<std::size_t>(k)] : 0.0; }

// Only the curve changes: the title, the axis labels and the axes around it stay as drawn.
void LineChart::redraw() { update(plotArea().adjusted(0, -1, 1, 1)); }

QRect LineChart::plotArea() const {
  return QRect(kAxisWidth, kMargin, std::max(1, width() - kAxisWidth - kMargin), std::max(1, height() - 2 * kMargin));
}

void LineChart::paintStatic(QPainter& painter) const {
  const QRect plot = plotArea();
  painter.fillRect(rect(), background_);
  painter.setPen(axisTitle_);
  painter.drawText(QRect(0, 0, width(), kMargin), Qt::AlignCenter, title_);
  painter.drawText(QRect(0, plot.top() - 6, kAxisWidth - 4, 12), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(kMaximum, 'f', 0));
  painter.drawText(QRect(0, plot.bottom() - 6, kAxisWidth - 4, 12), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(kMinimum, 'f', 0));
  painter.setPen(axes_);
  painter.drawLine(plot.bottomLeft(), plot.topLeft());
  painter.drawLine(plot.bottomLeft(), plot.bottomRight());
}

void LineChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Title, axis labels and axes change only with the size or the colours: drawn once, kept.
  const auto key = std::make_tuple(size(), background_.rgba(), axisTitle_.rgba(), axes_.rgba());
  if (staticPart_.isNull() || staticKey_ != key) {
    staticPart_ = QPixmap(size());
    QPainter p(&staticPart_);
    paintStatic(p);
    staticKey_ = key;
  }
  painter.drawPixmap(0, 0, staticPart_);

  // The curve: with more points than pixel columns, each column gets one vertical stroke from
  // the lowest to the highest point that falls in it, joined to the next column, which draws
  // exactly what the polyline through every point would cover.
  const int n = pointCount();
  const QRect plot = plotArea();
  if (n > 0) {
    const double scale = (plot.height() - 1) / (kMaximum - kMinimum);
    auto yOf = [&](double v) {
      return static_cast<int>(std::lround(plot.bottom() - (std::clamp(v, kMinimum, kMaximum) - kMinimum) * scale));
    };
    const int columns = std::max(1, plot.width());
    auto columnOf = [&](int k) {
      return n > 1 ? static_cast<int>((static_cast<long long>(k) * (columns - 1) + (n - 1) / 2) / (n - 1)) : 0;
    };
    lines_.clear();
    int previousX = -1, previousY = 0;
    for (int k = 0; k < n;) {
      const int column = columnOf(k);
      const int first = yOf(points_[static_cast<std::size_t>(k)]);
      int lo = first, hi = first, end = first;
      for (; k < n && columnOf(k) == column; ++k) {
        end = yOf(points_[static_cast<std::size_t>(k)]);
        lo = std::min(lo, end);
        hi = std::max(hi, end);
      }
      const int x = plot.left() + column;
      if (previousX >= 0) lines_.append(QLine(previousX, previousY, x, first));
      lines_.append(QLine(x, lo, x, hi));
      previousX = x;
      previousY = end;
    }
    painter.setPen(QPen(curve_, 0));
    painter.drawLines(lines_);
  }

  ++paints_;
  if (lcChart().isDebugEnabled()) {
    ++paintsThisSecond_;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - secondStartedMs_ >= 1000) {
      if (secondStartedMs_ != 0) qCDebug(lcChart, "redraws per second: %lld", paintsThisSecond_);
      secondStartedMs_ = now;
      paintsThisSecond_ = 0;
    }
  }
}

}  // namespace qelvo::recorder
