#include "recorder/line_chart.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>

namespace qelvo::recorder {
namespace {

// How often the chart is drawn, once a second (qelvo.recorder.chart.debug=true).
Q_LOGGING_CATEGORY(lcChart, "qelvo.recorder.chart", QtWarningMsg)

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

double LineChart::point(int k) const {
  return k >= 0 && k < pointCount() ? points_[static_cast<std::size_t>(k)] : 0.0;
}

void LineChart::redraw() { update(); }

QRect LineChart::plotArea() const {
  return QRect(kAxisWidth, kMargin, std::max(1, width() - kAxisWidth - kMargin), std::max(1, height() - 2 * kMargin));
}

void LineChart::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), background_);
  const QRect plot = plotArea();

  // Title, axis labels and axes (all in colours that match the background as configured).
  painter.setPen(axisTitle_);
  painter.drawText(QRect(0, 0, width(), kMargin), Qt::AlignCenter, title_);
  painter.drawText(QRect(0, plot.top() - 6, kAxisWidth - 4, 12), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(kMaximum, 'f', 0));
  painter.drawText(QRect(0, plot.bottom() - 6, kAxisWidth - 4, 12), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(kMinimum, 'f', 0));
  painter.setPen(axes_);
  painter.drawLine(plot.bottomLeft(), plot.topLeft());
  painter.drawLine(plot.bottomLeft(), plot.bottomRight());

  const int n = pointCount();
  if (n > 0) {
    QPolygonF line;
    line.reserve(n);
    const double dx = n > 1 ? static_cast<double>(plot.width() - 1) / (n - 1) : 0.0;
    const double scale = (plot.height() - 1) / (kMaximum - kMinimum);
    for (int k = 0; k < n; ++k) {
      const double v = std::clamp(points_[static_cast<std::size_t>(k)], kMinimum, kMaximum);
      line << QPointF(plot.left() + k * dx, plot.bottom() - (v - kMinimum) * scale);
    }
    painter.setPen(QPen(curve_, 0));
    painter.drawPolyline(line);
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
