/*
 * Lets one copy of a program hold a named lock and counts the other copies in the session.
 * acquire() opens this process's marker mutex and the shared lock mutex, then waits for the lock;
 * otherCopies() looks for the markers of other processes and needs the name that acquire() stored.
 * release() gives up the lock but keeps both handles, so this copy is still counted and can
 * acquire again.
 */
#include "platform/win32/win32_instance_lock.h"

#include <windows.h>
#include <tlhelp32.h>

#include "platform/win32/wide_text.h"

namespace qelvo::platform {
namespace {

// A kernel object's name may hold any character but "\".
std::wstring objectName(const std::string& kind, const std::string& name) {
  std::wstring text = win32::widen("Local\\qelvo-" + kind + "-");
  // Only the given name is cleaned, as the backslash after "Local" must stay: kind "copy", name
  // "a\b" and process 12 end up as Local\qelvo-copy-a_b-12.
  for (wchar_t c : win32::widen(name)) text += c == L'\\' ? L'_' : c;
  return text;
}

std::wstring copyName(const std::string& name, DWORD pid) {
  return objectName("copy", name) + L"-" + std::to_wstring(pid);
}

}  // namespace

Win32InstanceLock::~Win32InstanceLock() {
  release();
  if (lock_) ::CloseHandle(static_cast<HANDLE>(lock_));
  if (copy_) ::CloseHandle(static_cast<HANDLE>(copy_));
}

InstanceLock::State Win32InstanceLock::acquire(const std::string& name, std::chrono::milliseconds patience) {
  if (name.empty()) return State::Unavailable;
  name_ = name;
  // Created unowned, since only the marker's existence matters.
  if (!copy_) copy_ = ::CreateMutexW(nullptr, FALSE, copyName(name, ::GetCurrentProcessId()).c_str());
  if (!lock_) lock_ = ::CreateMutexW(nullptr, FALSE, objectName("instance", name).c_str());
  if (!lock_) return State::Unavailable;
  // A patience of zero tests the lock without waiting. Windows gives a mutex to the waiting
  // thread, so release() must run on that same thread.
  const DWORD waited = ::WaitForSingleObject(static_cast<HANDLE>(lock_), static_cast<DWORD>(patience.count()));
  // A copy that ended without letting go leaves the mutex abandoned: it is ours now.
  held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
  if (held_) return State::Held;
  return waited == WAIT_TIMEOUT ? State::Taken : State::Unavailable;
}

int Win32InstanceLock::otherCopies() {
  if (name_.empty()) return 0;
  const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  const std::wstring exe = win32::widen(name_);
  const DWORD self = ::GetCurrentProcessId();
  int copies = 0;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32FirstW(snapshot, &entry); more; more = ::Process32NextW(snapshot, &entry)) {
    // szExeFile is the bare file name, so the lock name has to equal it, extension and case
    // included.
    if (entry.th32ProcessID == self || exe != entry.szExeFile) continue;
    // A process of the same name without a marker is not counted. The handle is closed at once so
    // that the probe does not keep the marker alive.
    if (const HANDLE mutex = ::OpenMutexW(SYNCHRONIZE, FALSE, copyName(name_, entry.th32ProcessID).c_str())) {
      ++copies;
      ::CloseHandle(mutex);
    }
  }
  ::CloseHandle(snapshot);
  return copies;
}

void Win32InstanceLock::release() {
  if (held_ && lock_) ::ReleaseMutex(static_cast<HANDLE>(lock_));
  held_ = false;
}

}  // namespace qelvo::platform
