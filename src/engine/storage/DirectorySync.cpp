/*
 * Flushes a directory with fsync so that entries created or renamed in it last; a failed open and
 * a failed fsync end in the same logged error.
 */
#include "engine/storage/DirectorySync.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"

namespace eng {

bool SyncDirectory(const std::filesystem::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool flushed = fd >= 0 && ::fsync(fd) == 0;
  // Kept before close(), which may change errno.
  const int error = errno;
  if (fd >= 0) ::close(fd);
  if (!flushed) Log::Error("Cannot flush the directory ", dir.string(), ": ", std::strerror(error));
  return flushed;
}

}  // namespace eng
