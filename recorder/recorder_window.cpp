#include "recorder/recorder_window.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>

#include "recorder/recorder_icon.h"
#include "recorder/recorder_layout.h"

namespace qelvo::recorder {
namespace {

QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

constexpr auto kFrameFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                             Qt::WindowCloseButtonHint;

template <std::size_t N>
void fill(QComboBox* list, const std::array<layout::Item, N>& items) {
  for (const layout::Item& item : items) list->addItem(qs(item.text), item.value);
  list->setCurrentIndex(-1);
}

}  // namespace

RecorderWindow::RecorderWindow(platform::WindowPlacement& placement, QWidget* parent)
    : QWidget(parent, kFrameFlags), placement_(placement) {
  setObjectName(QStringLiteral("录音窗口"));
  setWindowTitle(qs(layout::kTitle));
  setWindowIcon(recorderIcon());
  // The designed outer size, until the window manager's frame is known.
  setFixedSize(layout::kOuterWidth - 8, layout::kOuterHeight - 27);

  QWidget* previousInTabOrder = nullptr;
  for (const layout::Control& c : layout::kControls) {
    QWidget* w = nullptr;
    switch (c.kind) {
      case layout::Kind::Caption: {
        auto* label = new QLabel(qs(c.caption), this);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setWordWrap(false);
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(p);
        w = label;
        break;
      }
      case layout::Kind::DropDown: {
        auto* list = new QComboBox(this);
        list->setEditable(false);
        auto* view = new QListView(list);
        list->setView(view);
        list->setMaxVisibleItems(8);
        if (c.name == layout::kChannelsList) fill(list, layout::kChannelItems);
        if (c.name == layout::kRateList) fill(list, layout::kRateItems);
        if (c.name == layout::kBitsList) fill(list, layout::kBitsItems);
        w = list;
        break;
      }
      case layout::Kind::Frame: {
        frame_ = new QFrame(this);
        frame_->setFrameShape(QFrame::Box);
        frame_->setFrameShadow(QFrame::Plain);
        frame_->setLineWidth(1);
        frame_->setFocusPolicy(Qt::NoFocus);
        w = frame_;
        break;
      }
      case layout::Kind::Chart:
        chart_ = new LineChart(frame_ ? static_cast<QWidget*>(frame_) : this);
        w = chart_;
        break;
      case layout::Kind::Button:
        w = new QPushButton(qs(c.caption), this);
        w->setFocusPolicy(Qt::StrongFocus);
        break;
    }
    w->setObjectName(qs(c.name));
    w->setGeometry(c.left, c.top, c.width, c.height);
    if (c.kind == layout::Kind::Caption || c.kind == layout::Kind::Frame) continue;
    if (previousInTabOrder) setTabOrder(previousInTabOrder, w);
    previousInTabOrder = w;
  }
}

QComboBox* RecorderWindow::list(std::string_view name) const { return findChild<QComboBox*>(qs(name)); }

QPushButton* RecorderWindow::button(std::string_view name) const { return findChild<QPushButton*>(qs(name)); }

void RecorderWindow::showCentred() {
  placement_.keepOffTaskbar(*this);
  placement_.showCentred(*this, {layout::kOuterWidth, layout::kOuterHeight});
}

void RecorderWindow::closeEvent(QCloseEvent* event) {
  if (closeQuery_ && !closeQuery_()) {
    event->ignore();
    return;
  }
  event->accept();
}

void RecorderWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace qelvo::recorder
