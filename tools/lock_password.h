#pragma once
// The idle lock's password as the settings file holds it: an Argon2id hash in the encoded
// form "$argon2id$v=19$m=…,t=…,p=…$<salt>$<hash>" (a fresh 16-byte random salt for every
// password, interactive cost limits), one line of printable ASCII. A stored value that does
// not begin with the marker was written by an earlier version as the password itself.
#include <optional>
#include <string>
#include <string_view>

namespace qelvo::tools::lock_password {

inline constexpr std::string_view kMarker = "$argon2id$";

// The stored form of the password; nothing when the hash cannot be made (out of memory).
std::optional<std::string> hash(std::string_view password);

// The stored value is a hash (it carries the marker).
bool isHashed(std::string_view stored);

enum class Verdict {
  NoMatch,
  Match,         // the entry matches the stored hash
  MatchedPlain,  // the entry equals a plain value of an earlier version: store its hash now
};

// Checks an entry against a stored value. A hash is verified against the entry; a plain value
// is compared with the entry exactly, in a time that does not depend on where they differ.
Verdict check(std::string_view entry, std::string_view stored);

// Overwrites the text's characters before it is given up.
void wipe(std::string& text);

}  // namespace qelvo::tools::lock_password
