// The W file functions behind FileAccess and ExecutableFiles, on Wine's file system.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/wide_text.h"
#include "platform/win32/win32_file_access.h"
#include "platform/win32/win32_instance_lock.h"
#include "platform/win32/win32_programs.h"
#include "tests/unit/file_helpers.h"

namespace qelvo::platform {
namespace {

using qelvo::testing::fileBytes;
using qelvo::testing::TempDir;
using qelvo::testing::writeBytes;
using Replaced = FileAccess::Replaced;
using State = FileAccess::Contents::State;
using NewFile = FileAccess::NewFile;

// The share argument sets what other handles may do while this one is open: 0 shuts them all out,
// while FILE_SHARE_DELETE also lets the file be renamed or replaced. The caller closes the handle.
HANDLE openForReading(const std::string& path, DWORD share) {
  return ::CreateFileW(win32::nativePath(path).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Puts a space after each name, so a folder with one file gives that name and a trailing space. A
// stray temporary file would show up in the comparison.
std::string folderEntries(const std::string& folder) {
  std::string names;
  for (const auto& entry : std::filesystem::directory_iterator(qelvo::testing::fsPath(folder)))
    names += qelvo::testing::utf8Path(entry.path().filename()) + " ";
  return names;
}

TEST(Win32FileAccess, ReadsWholeFilesAndTellsMissingFromUnusable) {
  TempDir dir;
  Win32FileAccess files;
  const std::string path = dir.file("配置.ini");
  EXPECT_EQ(files.read(path).state, State::Missing);
  // A missing parent folder counts as a missing file, whereas a folder in the file's place is
  // unusable.
  EXPECT_EQ(files.read(dir.file("no folder/配置.ini")).state, State::Missing);
  EXPECT_EQ(files.read(dir.path()).state, State::Unusable);  // a folder
  // The size makes a read that stops early visible. The line break and the last three bytes, which
  // are not valid UTF-8, show that the content passes through without text conversion.
  const std::string bytes = std::string(200000, 'a') + "\r\n\x80\xA2\xE3";
  writeBytes(path, bytes);
  const FileAccess::Contents read = files.read(path);
  EXPECT_EQ(read.state, State::Read);
  EXPECT_EQ(read.bytes, bytes);
}

TEST(Win32FileAccess, ReplacesAFileAnotherHandleHoldsOpenForReading) {
  TempDir dir;
  Win32FileAccess files;
  const std::string path = dir.file("配置.ini");
  writeBytes(path, "old");
  // A reader that lets others write and rename (as our own reader does).
  const HANDLE reader = openForReading(path, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  EXPECT_EQ(files.replace(path, "new", NewFile::Usual), Replaced::Done);
  // The reader still reads the old file's bytes; a new read gets the new ones.
  char buffer[8] = {};
  DWORD n = 0;
  EXPECT_TRUE(::ReadFile(reader, buffer, sizeof buffer, &n, nullptr));
  // The open handle still leads to the old content, so the replacement has to put a new file under
  // the name instead of rewriting the existing one in place.
  EXPECT_EQ(std::string(buffer, n), "old");
  ::CloseHandle(reader);
  EXPECT_EQ(fileBytes(path), "new");
  EXPECT_EQ(folderEntries(dir.path()), "配置.ini ");  // no temporary file left
}

TEST(Win32FileAccess, CreatesAMissingFile) {
  TempDir dir;
  Win32FileAccess files;
  const std::string path = dir.file("配置.ini");
  EXPECT_EQ(files.replace(path, "[a]\r\nb=c\r\n", NewFile::Usual), Replaced::Done);
  EXPECT_EQ(fileBytes(path), "[a]\r\nb=c\r\n");
  // The file itself may be missing, but its folder must exist: replace() does not create it.
  EXPECT_EQ(files.replace(dir.file("no folder/配置.ini"), "x", NewFile::Usual), Replaced::Failed);
}

TEST(Win32FileAccess, RefusesReadOnlyAndLockedFilesAndLeavesThemAsTheyWere) {
  TempDir dir;
  Win32FileAccess files;
  const std::string readOnly = dir.file("只读.ini");
  writeBytes(readOnly, "kept");
  ASSERT_TRUE(::SetFileAttributesW(win32::nativePath(readOnly).c_str(), FILE_ATTRIBUTE_READONLY));
  // A read-only file has its own result, apart from the general failure, so a caller can tell the
  // two cases apart.
  EXPECT_EQ(files.replace(readOnly, "lost", NewFile::Usual), Replaced::ReadOnly);
  EXPECT_EQ(fileBytes(readOnly), "kept");
  ::SetFileAttributesW(win32::nativePath(readOnly).c_str(), FILE_ATTRIBUTE_NORMAL);

  // Held open by a program that shares nothing: nobody may write it now.
  const std::string locked = dir.file("锁定.ini");
  writeBytes(locked, "kept");
  // Sharing nothing makes Windows refuse other opens of the file until this handle is closed. The
  // content can therefore be compared only after CloseHandle below.
  const HANDLE holder = openForReading(locked, 0);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  EXPECT_EQ(files.replace(locked, "lost", NewFile::Usual), Replaced::Failed);
  ::CloseHandle(holder);
  EXPECT_EQ(fileBytes(locked), "kept");
  EXPECT_EQ(folderEntries(dir.path()), "只读.ini 锁定.ini ");

  EXPECT_EQ(files.replace(dir.path(), "x", NewFile::Usual), Replaced::Failed);  // a folder
}

TEST(Win32ExecutableFiles, WritesTheWholeImageAndReportsARunningOneBusy) {
  TempDir dir;
  Win32ExecutableFiles executables;
  const std::string path = dir.file("录音.exe");
  const std::vector<std::uint8_t> image(300000, 0x4D);
  EXPECT_EQ(executables.write(path, image), ExecutableFiles::Written::Done);
  EXPECT_EQ(fileBytes(path).size(), image.size());
  // Ten bytes over an image of 300000: the file must shrink to the new length with nothing of the
  // old image behind it. 0x5A is the letter Z, which the comparisons below use.
  const std::vector<std::uint8_t> shorter(10, 0x5A);
  EXPECT_EQ(executables.write(path, shorter), ExecutableFiles::Written::Done);
  EXPECT_EQ(fileBytes(path), std::string(10, 'Z'));
  // The image of a running program is open without write sharing.
  const HANDLE running = openForReading(path, FILE_SHARE_READ);
  // Busy is reported for a file in use, while the missing folder below gives Failed. The refused
  // write must leave the ten bytes as they were.
  EXPECT_EQ(executables.write(path, image), ExecutableFiles::Written::Busy);
  ::CloseHandle(running);
  EXPECT_EQ(fileBytes(path), std::string(10, 'Z'));
  EXPECT_EQ(executables.write(dir.file("no folder/录音.exe"), image), ExecutableFiles::Written::Failed);
  EXPECT_EQ(folderEntries(dir.path()), "录音.exe ");  // no temporary file left
}

TEST(Win32ExecutableFiles, HoldsOnlyAFileOfExactlyTheseBytes) {
  TempDir dir;
  Win32ExecutableFiles executables;
  const std::string path = dir.file("录音.exe");
  const std::vector<std::uint8_t> image(100000, 0x4D);
  EXPECT_FALSE(executables.holds(path, image));  // missing
  ASSERT_EQ(executables.write(path, image), ExecutableFiles::Written::Done);
  EXPECT_TRUE(executables.holds(path, image));
  // One byte shorter and one byte longer, with the same byte value throughout, so just the length
  // can tell them from the file.
  EXPECT_FALSE(executables.holds(path, std::vector<std::uint8_t>(99999, 0x4D)));
  EXPECT_FALSE(executables.holds(path, std::vector<std::uint8_t>(100001, 0x4D)));
  EXPECT_FALSE(executables.holds(dir.path(), image));  // a folder
}

// The lock is a mutex, owned by a thread: a second thread of this process stands for another
// copy.
TEST(Win32InstanceLock, OneHolderAtATimeAndTheLockGoesWithItsHolder) {
  using State = InstanceLock::State;
  // The process id keeps test runs going on at the same time from competing for one lock.
  const std::string name = "qelvo-lock-test-" + std::to_string(::GetCurrentProcessId()) + ".exe";
  Win32InstanceLock first;
  EXPECT_EQ(first.acquire(name, std::chrono::milliseconds(0)), State::Held);
  // Starts with a value that neither check expects, so the test cannot pass unless the thread
  // really stores its result.
  State other = State::Unavailable;
  // A Windows mutex lets its owning thread acquire it again, so trying from this thread would not
  // show that it is taken. The join comes before the result is read, so the two threads never
  // touch it at once.
  std::thread([&] {
    Win32InstanceLock second;
    other = second.acquire(name, std::chrono::milliseconds(100));
  }).join();
  EXPECT_EQ(other, State::Taken);
  EXPECT_EQ(first.otherCopies(), 0);  // no other process of this name
  first.release();
  std::thread([&] {
    Win32InstanceLock second;
    other = second.acquire(name, std::chrono::milliseconds(100));
  }).join();
  EXPECT_EQ(other, State::Held);  // given up, then abandoned when that thread ended: taken again
  // The first lock object can be used again after release(), and finds the lock free once the
  // second thread has ended.
  EXPECT_EQ(first.acquire(name, std::chrono::milliseconds(100)), State::Held);
  EXPECT_EQ(Win32InstanceLock().acquire("", std::chrono::milliseconds(0)), State::Unavailable);
}

}  // namespace
}  // namespace qelvo::platform
