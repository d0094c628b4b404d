#pragma once
// A line chart of one curve over a fixed vertical range: the points are set one by one and the
// chart is drawn once when asked (redraw), not per point. The plotting area leaves room on the
// left for the vertical axis and at the top for the title, both drawn in the axis-title colour.

#include <QColor>
#include <QLine>
#include <QList>
#include <QPixmap>
#include <QWidget>
#include <tuple>
#include <vector>

namespace qelvo::recorder {

class LineChart : public QWidget {
  Q_OBJECT

 public:
  static constexpr double kMinimum = 0.0;
  static constexpr double kMaximum = 32767.0;
  // Room for the vertical axis's labels, and around the plotting area.
  static constexpr int kAxisWidth = 48;
  static constexpr int kMargin = 18;

  explicit LineChart(QWidget* parent = nullptr);

  void setPointCount(int count);  // all points 0
  int pointCount() const { return static_cast<int>(points_.size()); }
  // Sets point k (no drawing); false outside 0 … count − 1.
  bool setPoint(int k, double value);
  double point(int k) const;
  // Draws the chart again once the event loop runs (several calls, one drawing).
  void redraw();

  void setCurveColour(const QColor& c) { curve_ = c; }
  QColor curveColour() const { return curve_; }
  void setBackgroundColour(const QColor& c) { background_ = c; }
  QColor backgroundColour() const { return background_; }
  void setAxisTitleColour(const QColor& c) { axisTitle_ = c; }
  QColor axisTitleColour() const { return axisTitle_; }
  QString title() const { return title_; }

  // The plotting area in the chart's coordinates.
  QRect plotArea() const;
  // How often the chart has been drawn.
  long long paintCount() const { return paints_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void paintStatic(QPainter& painter) const;

  std::vector<double> points_;
  QPixmap staticPart_;
  std::tuple<QSize, QRgb, QRgb, QRgb> staticKey_;
  QList<QLine> lines_;
  QColor curve_{0x00, 0xFF, 0x00};
  QColor background_{Qt::black};
  QColor axisTitle_{Qt::black};
  QColor axes_{Qt::black};
  QString title_;
  long long paints_ = 0;
  long long paintsThisSecond_ = 0;
  qint64 secondStartedMs_ = 0;
};

}  // namespace qelvo::recorder
