#pragma once
// Every value the board keeps in "配置.ini": its section, its key, and what the features take
// when the file holds none. Devices and tools name their values only through these.

namespace qelvo::settings {

struct Key {
  const char* section;
  const char* key;
  const char* missing;  // the value read when the file has none (or an empty one)
};

namespace keys {

// The caption of 声卡输出2 recorded by 声卡确定 (sound-card check).
inline constexpr Key kDefaultSoundCard{"声卡输出", "默认声卡输出", ""};
// The idle lock's password, stored as its "$argon2id$…" hash.
inline constexpr Key kIdleLockPassword{"挂机工具", "密码", ""};
// The notepad's text, in its one-line stored form.
inline constexpr Key kNote{"记事本", "内容", ""};
// 音效混入麦克风 of the tray menu: "1" on, "0" off.
inline constexpr Key kMicrophoneMix{"混音", "开启", "0"};

inline constexpr Key kAll[] = {kDefaultSoundCard, kIdleLockPassword, kNote, kMicrophoneMix};

}  // namespace keys
}  // namespace qelvo::settings
