#pragma once
// A sound server's module list in memory: loads get rising indices, a load can be refused,
// the server can be "gone" (every call fails) or "restarted" (every module dropped).
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/sound_server_modules.h"

namespace qelvo::fakes {

class FakeSoundServerModules : public platform::SoundServerModules {
 public:
  std::optional<std::uint32_t> load(const std::string& name, const std::string& argument) override {
    std::lock_guard lock(mutex);
    ++loadCalls;
    if (gone || (refuseLoadNumber != 0 && loadCalls == refuseLoadNumber)) return std::nullopt;
    modules.push_back({nextIndex, name, argument});
    return nextIndex++;
  }
  bool unload(std::uint32_t index) override {
    std::lock_guard lock(mutex);
    if (gone) return false;
    unloaded.push_back(index);
    std::erase_if(modules, [index](const Module& m) { return m.index == index; });
    return true;
  }
  std::optional<std::vector<Module>> listTagged(const std::string& tag) override {
    std::lock_guard lock(mutex);
    if (gone) return std::nullopt;
    std::vector<Module> out;
    for (const Module& m : modules)
      if (m.argument.find(tag) != std::string::npos) out.push_back(m);
    return out;
  }
  std::string defaultSource() override {
    std::lock_guard lock(mutex);
    return gone ? std::string() : source;
  }

  std::optional<bool> isOutputMonitor(const std::string& name) override {
    std::lock_guard lock(mutex);
    if (gone || name.empty()) return std::nullopt;
    return monitors.count(name) > 0;
  }

  void setConnectedHandler(std::function<void()> handler) override {
    std::lock_guard lock(mutex);
    connected = std::move(handler);
  }
  // The program connects to the server (again), as after a restart.
  void connect() {
    std::function<void()> handler;
    {
      std::lock_guard lock(mutex);
      handler = connected;
    }
    if (handler) handler();
  }

  // Changes the server while another thread may be using it.
  template <typename F>
  void with(F change) {
    std::lock_guard lock(mutex);
    change(*this);
  }

  std::vector<Module> loaded() {
    std::lock_guard lock(mutex);
    return modules;
  }

  std::mutex mutex;
  std::vector<Module> modules;
  std::vector<std::uint32_t> unloaded;
  std::string source = "alsa_input.usb-mic";
  std::set<std::string> monitors;  // sources that are the monitors of outputs
  std::uint32_t nextIndex = 20;
  int loadCalls = 0;
  int refuseLoadNumber = 0;  // the n-th load call (1-based) is refused; 0 = none
  bool gone = false;
  std::function<void()> connected;
};

}  // namespace qelvo::fakes
