// The idle lock's stored password: Argon2id hashes, and plain values of earlier versions.
#include "tools/lock_password.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace qelvo::tools {
namespace {

using lock_password::Verdict;

// Hashes one password twice: the two lines must differ and yet both verify, so the salt has to be
// read back from the stored line itself.
TEST(LockPassword, HashIsASaltedArgon2idLineThatVerifies) {
  const auto first = lock_password::hash("abc123");
  const auto second = lock_password::hash("abc123");
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(first->starts_with("$argon2id$v=19$"));
  EXPECT_TRUE(lock_password::isHashed(*first));
  EXPECT_NE(*first, *second);  // a fresh salt each time
  EXPECT_EQ(first->find("abc123"), std::string::npos);
  for (char c : *first) EXPECT_TRUE(c >= 0x21 && c <= 0x7e) << *first;  // one printable line
  // Salt field (base64 of at least 16 bytes is at least 22 characters).
  const auto saltStart = first->find('$', first->find("p=")) + 1;
  // The search for the start begins at p=, the last parameter, so the next $ closes the parameters
  // and the character after it opens the salt. The $ found here ends the salt.
  const auto saltEnd = first->find('$', saltStart);
  EXPECT_GE(saltEnd - saltStart, 22u);
  EXPECT_EQ(lock_password::check("abc123", *first), Verdict::Match);
  EXPECT_EQ(lock_password::check("abc123", *second), Verdict::Match);
}

struct Case {
  const char* description;
  std::string entry;
  std::string password;  // hashed before the check, or stored as it is when `plain`
  bool plain;
  Verdict expected;
};

// GoogleTest finds this by argument type and prints the description for a failing case instead of
// the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.description; }

class LockPasswordCheck : public ::testing::TestWithParam<Case> {};

// The hash is made during the test because its random salt rules out a fixed expected line.
TEST_P(LockPasswordCheck, Verdict) {
  const Case& c = GetParam();
  std::string stored = c.password;
  if (!c.plain) {
    const auto hashed = lock_password::hash(c.password);
    ASSERT_TRUE(hashed);
    stored = *hashed;
  }
  EXPECT_EQ(lock_password::check(c.entry, stored), c.expected);
}

// MatchedPlain lets a caller tell a correct entry against an unhashed value from one against a
// hash. A stored value that starts with the $argon2id$ marker is not compared as plain text, so a
// broken hash matches nothing, not even an empty entry. The cases are named by index because
// GoogleTest names may not hold the blanks and commas of the descriptions.
INSTANTIATE_TEST_SUITE_P(
    Cases, LockPasswordCheck,
    ::testing::Values(Case{"right password", "secret", "secret", false, Verdict::Match},
                      Case{"wrong password", "secreT", "secret", false, Verdict::NoMatch},
                      Case{"upper case of a lower-case password", "A", "a", false, Verdict::NoMatch},
                      Case{"empty entry against a hash", "", "secret", false, Verdict::NoMatch},
                      Case{"prefix of the password", "secre", "secret", false, Verdict::NoMatch},
                      Case{"chinese password", "挂机密码", "挂机密码", false, Verdict::Match},
                      Case{"plain value matched", "old pass", "old pass", true, Verdict::MatchedPlain},
                      Case{"plain value, other case", "OLD PASS", "old pass", true, Verdict::NoMatch},
                      Case{"plain value, longer entry", "old pass!", "old pass", true, Verdict::NoMatch},
                      Case{"plain value, empty entry", "", "old pass", true, Verdict::NoMatch},
                      Case{"plain value, chinese", "密码", "密码", true, Verdict::MatchedPlain},
                      Case{"marker with a broken hash", "x", "$argon2id$not-a-hash", true, Verdict::NoMatch},
                      Case{"marker only", "", "$argon2id$", true, Verdict::NoMatch}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(LockPassword, WipeOverwritesAndEmpties) {
  std::string text = "a long enough secret to live on the heap";
  // Address and length are noted before the wipe: afterwards the text reports size 0, and the
  // comparison would cover no bytes.
  const char* storage = text.data();
  const auto size = text.size();
  lock_password::wipe(text);
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(std::string(storage, size), std::string(size, '\0'));
}

}  // namespace
}  // namespace qelvo::tools
