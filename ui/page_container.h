#pragma once
// A header-less, transparent container of pages: exactly one page is shown at a time, and
// only the program switches pages.

#include <QWidget>
#include <vector>

namespace qelvo::ui {

class PageContainer : public QWidget {
  Q_OBJECT

 public:
  PageContainer(int pageCount, QWidget* parent = nullptr);

  // Places the container in its parent; every page covers the whole container.
  void setArea(const QRect& rect);
  int pageCount() const { return static_cast<int>(pages_.size()); }
  // The page's own widget: controls of the page are its children, placed in its coordinates.
  QWidget* page(int index) const;
  // Shows page `index` (0 … pageCount − 1) and hides every other; anything else is ignored.
  void setCurrentPage(int index);
  int currentPage() const { return current_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::vector<QWidget*> pages_;
  int current_ = 0;
};

}  // namespace qelvo::ui
