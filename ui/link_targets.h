#pragma once
// The two addresses behind the link lines, and the contact account shown in the first.
// Build configuration: change them here; the captions follow.

namespace qelvo::ui::links {

inline constexpr char kContactAccount[] = "10000001";
inline constexpr char kContactPage[] = "https://qelvo.example.com/contact/10000001";
inline constexpr char kProductSite[] = "https://qelvo.example.com/";

}  // namespace qelvo::ui::links
