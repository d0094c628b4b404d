// Time of one settings read and one settings write (each runs on the GUI thread) on a file
// holding the three values the board keeps, with a note of about 10 KB in the file.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "settings/settings_file.h"

namespace {

// Times each call of f separately, then prints the median and the slowest in microseconds. main
// fills a settings file in a fresh temporary folder and measures reads before writes, so the reads
// find the values it first stored. f gets the run's index, which the write cases put into their
// value. runs must be at least 1, or there is no sample to index.
template <typename F>
void measure(const char* what, int runs, F f) {
  std::vector<double> us;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    f(i);
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  // Sorted, the slowest run is last; with 500 runs the median is us[250], the upper of the two
  // middle samples.
  std::sort(us.begin(), us.end());
  std::printf("%-36s runs %4d  median %9.1f us  max %9.1f us\n", what, runs, us[us.size() / 2], us.back());
}

}  // namespace

int main() {
  std::string folder = (std::filesystem::temp_directory_path() / "qelvo-bench-XXXXXX").string();
  // mkdtemp replaces the X's inside folder itself, so path can only be built afterwards.
  if (::mkdtemp(folder.data()) == nullptr) return 1;
  const std::string path = folder + "/配置.ini";
  std::string note;
  while (note.size() < 15000) note += "今天的主持稿（#换行符）";
  using qelvo::settings::readValue;
  using qelvo::settings::writeValue;
  writeValue(path, "声卡输出", "默认声卡输出", "Qelvo测试声卡");
  writeValue(path, "挂机工具", "密码",
             "$argon2id$v=19$m=65536,t=2,p=1$c2FsdHNhbHRzYWx0c2FsdA$aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaA");
  writeValue(path, "记事本", "内容", note + "\r\n");

  measure("read 默认声卡输出", 2000, [&](int) { (void)readValue(path, "声卡输出", "默认声卡输出"); });
  measure("read 内容 (10 KB note)", 2000, [&](int) { (void)readValue(path, "记事本", "内容"); });
  // Values run from 声卡0 to 声卡499, so no run writes what the file already holds.
  measure("write 默认声卡输出 (new value each run)", 500,
          [&](int i) { writeValue(path, "声卡输出", "默认声卡输出", "声卡" + std::to_string(i)); });
  measure("write 内容 (10 KB note, new each run)", 500,
          [&](int i) { writeValue(path, "记事本", "内容", note + std::to_string(i) + "\r\n"); });
  std::printf("file size %zu bytes\n", static_cast<std::size_t>(std::filesystem::file_size(path)));
  std::filesystem::remove_all(folder);
  return 0;
}
