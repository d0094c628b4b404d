/*
 * Turns a password into a self-describing hash line and later checks an entry against whatever the
 * settings hold. check() sorts the stored value by its marker: a marked line must pass
 * isUsableHash() before libsodium verifies it, anything else is compared as plain text through
 * keyed digests. Both hash() and check() need the library initialised first and give no hash or no
 * match when that fails.
 */
#include "tools/lock_password.h"

#include <sodium.h>

namespace qelvo::tools::lock_password {
namespace {

bool ready() {
  // The static runs sodium_init() once, even with several threads calling, and keeps the result; 1
  // means it was initialised already, so only a negative value is a failure.
  static const bool ok = sodium_init() >= 0;
  return ok;
}

// A keyed digest of the text, so that two texts of any lengths compare in constant time.
void digest(std::string_view text, const unsigned char* key, unsigned char (&out)[crypto_generichash_BYTES]) {
  crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(text.data()), text.size(), key,
                     crypto_generichash_KEYBYTES);
}

bool plainEqual(std::string_view entry, std::string_view stored) {
  // The key is fresh for each comparison, and both digests have the same size, so sodium_memcmp()
  // gets equal lengths even when the texts differ in length.
  unsigned char key[crypto_generichash_KEYBYTES];
  randombytes_buf(key, sizeof key);
  unsigned char a[crypto_generichash_BYTES];
  unsigned char b[crypto_generichash_BYTES];
  digest(entry, key, a);
  digest(stored, key, b);
  const bool equal = sodium_memcmp(a, b, sizeof a) == 0;
  sodium_memzero(a, sizeof a);
  sodium_memzero(b, sizeof b);
  return equal;
}

// A decimal number of at most 19 digits at the start of `text`, which is advanced past it.
bool number(std::string_view& text, unsigned long long& value) {
  std::size_t digits = 0;
  value = 0;
  // Nineteen digits cannot overflow 64 bits; a twentieth makes the call fail below. "65536,t=2"
  // gives 65536 and leaves ",t=2".
  while (digits < text.size() && digits < 19 && text[digits] >= '0' && text[digits] <= '9') {
    value = value * 10 + static_cast<unsigned long long>(text[digits] - '0');
    ++digits;
  }
  if (digits == 0 || (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')) return false;
  text.remove_prefix(digits);
  return true;
}

bool skip(std::string_view& text, std::string_view literal) {
  if (!text.starts_with(literal)) return false;
  text.remove_prefix(literal.size());
  return true;
}

// Characters of the unpadded base64 alphabet the encoded form uses, at least `minimum` of
// them up to the next "$" or the end.
bool base64(std::string_view& text, std::size_t minimum) {
  std::size_t n = 0;
  while (n < text.size() && text[n] != '$') {
    const char c = text[n];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/'))
      return false;
    ++n;
  }
  if (n < minimum) return false;
  text.remove_prefix(n);
  return true;
}

}  // namespace

std::optional<std::string> hash(std::string_view password) {
  if (!ready()) return std::nullopt;
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
    return std::nullopt;
  }
  return std::string(out);
}

bool isHashed(std::string_view stored) { return stored.starts_with(kMarker); }

// "$argon2id$v=19$m=<KiB>,t=<passes>,p=<lanes>$<salt>$<hash>"
bool isUsableHash(std::string_view stored) {
  // The view is a copy, so the parsing steps eat it from the front without touching the caller's.
  // Each step relies on the one before having succeeded.
  if (stored.size() > kMaxStoredLength || !skip(stored, kMarker) || !skip(stored, "v=19$m=")) return false;
  unsigned long long memory = 0;
  unsigned long long passes = 0;
  unsigned long long lanes = 0;
  if (!number(stored, memory) || !skip(stored, ",t=") || !number(stored, passes) || !skip(stored, ",p=") ||
      !number(stored, lanes) || !skip(stored, "$") || !base64(stored, 11) || !skip(stored, "$") || !base64(stored, 6) ||
      !stored.empty()) {
    return false;
  }
  // Lanes are bounded before they are multiplied, so 8 * lanes cannot overflow. With p=4, for
  // example, m must lie between 32 and 1048576.
  return passes >= 1 && passes <= kMaxPasses && lanes >= 1 && lanes <= 16 && memory >= 8 * lanes &&
         memory <= kMaxMemoryKiB;
}

Verdict check(std::string_view entry, std::string_view stored) {
  if (!ready()) return Verdict::NoMatch;
  if (isHashed(stored)) {
    // A marked line that fails the test must not fall through to the plain comparison, or typing
    // the damaged line itself would match.
    if (!isUsableHash(stored)) return Verdict::NoMatch;
    const std::string text(stored);  // the verifier reads up to a terminating NUL
    return crypto_pwhash_str_verify(text.c_str(), entry.data(), entry.size()) == 0 ? Verdict::Match : Verdict::NoMatch;
  }
  return plainEqual(entry, stored) ? Verdict::MatchedPlain : Verdict::NoMatch;
}

void wipe(std::string& text) {
  // The zeroing has to come before clear(), which sets the size to 0; unlike a plain memset,
  // sodium_memzero() is not optimised away.
  if (!text.empty()) sodium_memzero(text.data(), text.size());
  text.clear();
}

}  // namespace qelvo::tools::lock_password
