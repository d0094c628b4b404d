#pragma once
// What the folder of the program's own executable is to the program: where it may keep its
// files. A portable copy keeps them next to itself; an installed program (one running from
// the folder its build installs it to) never writes there, whoever runs it, root included.
#include <string>
#include <string_view>

namespace qelvo::settings {

enum class RunFolder {
  Portable,   // the user may write there and it is no install folder: files are kept there
  ReadOnly,   // the user may not write there: files go to the user's folders
  Installed,  // a folder the build installs the programs to: files go to the user's folders
};

// The kind of `runDir` (as the system names it, links resolved), given whether the user may
// write there and the build's install folders, `installFolders` separated by ':' (each compared
// with its links resolved as far as it exists).
RunFolder runFolderOf(const std::string& runDir, bool writable, std::string_view installFolders);

// runFolderOf() for this system and this build's install folders (the install prefix's and
// the Debian package's).
RunFolder runFolder(const std::string& runDir);

}  // namespace qelvo::settings
