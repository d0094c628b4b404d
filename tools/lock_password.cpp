#include "tools/lock_password.h"

#include <sodium.h>

namespace qelvo::tools::lock_password {
namespace {

bool ready() {
  static const bool ok = sodium_init() >= 0;
  return ok;
}

// A keyed digest of the text, so that two texts of any lengths compare in constant time.
void digest(std::string_view text, const unsigned char* key, unsigned char (&out)[crypto_generichash_BYTES]) {
  crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(text.data()), text.size(), key,
                     crypto_generichash_KEYBYTES);
}

bool plainEqual(std::string_view entry, std::string_view stored) {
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

Verdict check(std::string_view entry, std::string_view stored) {
  if (!ready()) return Verdict::NoMatch;
  if (isHashed(stored)) {
    const std::string text(stored);  // the verifier reads up to a terminating NUL
    return crypto_pwhash_str_verify(text.c_str(), entry.data(), entry.size()) == 0 ? Verdict::Match
                                                                                   : Verdict::NoMatch;
  }
  return plainEqual(entry, stored) ? Verdict::MatchedPlain : Verdict::NoMatch;
}

void wipe(std::string& text) {
  if (!text.empty()) sodium_memzero(text.data(), text.size());
  text.clear();
}

}  // namespace qelvo::tools::lock_password
