#pragma once
// The idle lock's password as the settings file holds it: an Argon2id hash in the encoded
// form "$argon2id$v=19$m=…,t=…,p=…$<salt>$<hash>" (a fresh 16-byte random salt for every
// password, interactive cost limits), one line of printable ASCII. A stored value that does
// not begin with the marker was written by an earlier version as the password itself.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qelvo::tools::lock_password {

inline constexpr std::string_view kMarker = "$argon2id$";

// The stored form of the password; nothing when the hash cannot be made (out of memory).
std::optional<std::string> hash(std::string_view password);

// The stored value is a hash (it carries the marker).
bool isHashed(std::string_view stored);

// Costs beyond which a stored hash is not verified: four times the moderate limits of the
// hashing library (12 passes over 1 GiB). A value with a greater cost, or one that is not a
// well-formed hash line, holds no usable password; verifying it could take the machine for
// minutes or for ever.
inline constexpr unsigned long long kMaxPasses = 12;
inline constexpr unsigned long long kMaxMemoryKiB = 1024ULL * 1024;
inline constexpr std::size_t kMaxStoredLength = 127;

// The value is a hash line of this scheme whose cost lies within the bounds above.
bool isUsableHash(std::string_view stored);

enum class Verdict {
  NoMatch,
  Match,         // the entry matches the stored hash
  MatchedPlain,  // the entry equals a plain value of an earlier version: store its hash now
};

// Checks an entry against a stored value. A usable hash is verified against the entry (which
// may take a second: call it away from the GUI thread); one that is not usable matches no
// entry. A plain value is compared with the entry exactly, in a time that does not depend on
// where they differ.
Verdict check(std::string_view entry, std::string_view stored);

// Overwrites the text's characters before it is given up.
void wipe(std::string& text);

}  // namespace qelvo::tools::lock_password
