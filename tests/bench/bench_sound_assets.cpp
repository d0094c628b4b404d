// Cost of reaching the built-in clips: the first lookup finds all 26 resources once (it runs
// on the GUI thread at the first click), later lookups only index a table.
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "assets/sound_assets.h"

int main() {
  using clock = std::chrono::steady_clock;
  const auto start = clock::now();
  const auto first = qelvo::assets::sound(1);
  const double firstUs = std::chrono::duration<double, std::micro>(clock::now() - start).count();

  constexpr int kRounds = 100000;
  std::uintmax_t bytes = 0;
  const auto loop = clock::now();
  for (int i = 0; i < kRounds; ++i) bytes += qelvo::assets::sound(1 + i % 26).size();
  const double perCallNs = std::chrono::duration<double, std::nano>(clock::now() - loop).count() / kRounds;

  std::uintmax_t total = 0;
  for (int n = 1; n <= 26; ++n) total += qelvo::assets::sound(n).size();
  std::printf("first lookup (finds all 26 clips)   %9.1f us  (SFX01: %zu bytes)\n", firstUs, first.size());
  std::printf("later lookup                        %9.1f ns  (checksum %ju)\n", perCallNs, bytes);
  std::printf("embedded clip bytes                 %9ju\n", total);
  return 0;
}
