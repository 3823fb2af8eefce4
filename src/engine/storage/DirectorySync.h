// The last step of every atomic write: makes a directory's new entries last. On the desktop the
// directory is flushed to disk; in a page the file system lives in memory and is copied to the
// browser's IndexedDB.
#pragma once

#include <filesystem>

namespace eng {

// False (logged) when the directory could not be flushed.
bool SyncDirectory(const std::filesystem::path& dir);

}  // namespace eng
