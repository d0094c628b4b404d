/*
 * Creates all pages up front as stacked siblings and switches between them by visibility alone, so
 * a hidden page keeps its controls and their contents.
 */
#include "ui/page_container.h"

#include <QResizeEvent>

namespace qelvo::ui {

PageContainer::PageContainer(int pageCount, QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(false);
  for (int i = 0; i < pageCount; ++i) {
    // The container is the parent and destroys the pages; the vector only refers to them.
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("page%1").arg(i));
    page->setAutoFillBackground(false);
    page->setVisible(i == 0);
    pages_.push_back(page);
  }
}

QWidget* PageContainer::page(int index) const {
  if (index < 0 || index >= pageCount()) return nullptr;
  return pages_[static_cast<std::size_t>(index)];
}

void PageContainer::setCurrentPage(int index) {
  if (index < 0 || index >= pageCount()) return;
  current_ = index;
  // Hide first, then show, so no moment has two pages on screen.
  for (int i = 0; i < pageCount(); ++i) {
    if (i != index) pages_[static_cast<std::size_t>(i)]->hide();
  }
  pages_[static_cast<std::size_t>(index)]->show();
}

void PageContainer::setArea(const QRect& rect) {
  setGeometry(rect);
  // Qt holds back a hidden widget's resize event until it is shown, so the pages are sized here
  // too.
  for (QWidget* page : pages_) page->setGeometry(QRect(QPoint(0, 0), rect.size()));
}

void PageContainer::resizeEvent(QResizeEvent* event) {
  for (QWidget* page : pages_) page->setGeometry(QRect(QPoint(0, 0), event->size()));
  QWidget::resizeEvent(event);
}

}  // namespace qelvo::ui
