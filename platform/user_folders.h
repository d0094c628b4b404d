#pragma once
// The places a program may write to: its own folder when the user can write there, otherwise
// the user's own folders for settings and data.
#include <string>

namespace qelvo::platform {

// Whether the current user may create and replace files in `folder` (an existing folder, not
// mounted read-only).
bool isWritableFolder(const std::string& folder);

// The user's folder for programs' settings: $XDG_CONFIG_HOME when it is an absolute path,
// else ~/.config. Empty when neither the variable nor a home folder is known.
std::string userConfigFolder();

// The user's folder for programs' data: $XDG_DATA_HOME when absolute, else ~/.local/share.
std::string userDataFolder();

// The user's folder for cached and passing files: $XDG_CACHE_HOME when absolute, else ~/.cache.
std::string userCacheFolder();

// Whether `path` is a file the user may run.
bool isExecutableFile(const std::string& path);

// Makes `folder` and the parents it lacks (new ones readable by the user only). True when
// the folder exists afterwards.
bool makeFolders(const std::string& folder);

}  // namespace qelvo::platform
