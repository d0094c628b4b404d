/*
 * Maps a link number to its fixed address; an unknown number gives an empty string, which open()
 * drops.
 */
#include "tools/links.h"

#include "ui/link_targets.h"

namespace qelvo::tools {

std::string Links::address(int which) {
  switch (which) {
    case 1: return ui::links::kContactPage;
    case 2: return ui::links::kProductSite;
    default: return {};
  }
}

void Links::open(int which) {
  const std::string url = address(which);
  if (!url.empty()) opener_.open(url);
}

}  // namespace qelvo::tools
