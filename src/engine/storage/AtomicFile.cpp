/*
 * Replaces a file in one step and keeps a last good copy to fall back on. Write() flushes the new
 * bytes to a temporary file, turns a current file that passes the caller's check into the backup,
 * or moves a damaged one aside, and then renames the temporary file into place. LoadWithRecovery()
 * tries the file, then the backup, and puts a good backup back through Write(). The temporary
 * names depend on the file name alone, so writes to one file must not overlap.
 */
#include "engine/storage/AtomicFile.h"
#include "engine/storage/DirectorySync.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/core/Log.h"

namespace eng {
namespace {

std::string ErrnoText() { return std::strerror(errno); }

// Owns a descriptor and closes it on every way out of the scope; a negative value stands for a
// failed open and is left alone.
class Fd {
 public:
  explicit Fd(int fd) : _fd(fd) {}
  ~Fd() {
    if (_fd >= 0) ::close(_fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return _fd; }
  bool Close() {
    const int fd = _fd;
    // Given up before the close, so the destructor does not close the same number again even if
    // this close fails.
    _fd = -1;
    return ::close(fd) == 0;
  }

 private:
  int _fd;
};

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
  std::filesystem::path result = file;
  // Appends to the name itself: "save.dat" becomes "save.dat.bak", with no separator and no
  // extension replaced.
  result += std::string(suffix);
  return result;
}

bool Exists(const std::filesystem::path& file) {
  // lstat() does not follow links, so a dangling symlink counts as present.
  struct stat info{};
  return ::lstat(file.c_str(), &info) == 0;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write() may take only part: with 4 of 10 bytes written, the next round sends the other 6.
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Writes and flushes a fresh file; on failure nothing is left behind.
bool WriteDurable(const std::filesystem::path& file, std::string_view bytes, mode_t mode) {
  Fd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode));
  if (fd.Get() < 0) {
    Log::Error("Cannot write ", file.string(), ": ", ErrnoText());
    return false;
  }
  // close() can still report a write error, so its result counts before the file is taken as
  // written.
  if (!WriteAll(fd.Get(), bytes) || ::fsync(fd.Get()) != 0 || !fd.Close()) {
    Log::Error("Cannot write ", file.string(), ": ", ErrnoText());
    ::unlink(file.c_str());
    return false;
  }
  return true;
}

// Makes file.bak the current file's contents, atomically: a hard link renamed over the old
// backup, or a flushed copy where hard links are not supported.
bool KeepAsBackup(const std::filesystem::path& file, std::string_view currentBytes, mode_t mode) {
  const auto backup = AtomicFile::BackupPath(file);
  // link() fails if its target exists, so a leftover staging file is removed first. The link
  // shares the current file's data; the later rename in Write() replaces only the name, and the
  // backup keeps the old contents.
  const auto staging = WithSuffix(backup, ".tmp");
  ::unlink(staging.c_str());
  if (::link(file.c_str(), staging.c_str()) != 0 && !WriteDurable(staging, currentBytes, mode)) return false;
  if (::rename(staging.c_str(), backup.c_str()) != 0) {
    Log::Error("Cannot keep the last good copy ", backup.string(), ": ", ErrnoText());
    ::unlink(staging.c_str());
    return false;
  }
  return true;
}

}  // namespace

const char* ToString(LoadStatus status) {
  switch (status) {
    case LoadStatus::Ok: return "ok";
    case LoadStatus::Missing: return "missing";
    case LoadStatus::RestoredFromBackup: return "restored from the last good copy";
    case LoadStatus::NoGoodCopy: return "no good copy";
  }
  return "unknown";
}

std::filesystem::path AtomicFile::BackupPath(const std::filesystem::path& file) { return WithSuffix(file, ".bak"); }

std::filesystem::path AtomicFile::TempPath(const std::filesystem::path& file) { return WithSuffix(file, ".tmp"); }

std::optional<std::string> AtomicFile::Read(const std::filesystem::path& file) {
  Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) {
    // A missing file is an ordinary answer and not logged; an empty file gives an empty string,
    // not nullopt.
    if (errno != ENOENT) Log::Error("Cannot read ", file.string(), ": ", ErrnoText());
    return std::nullopt;
  }
  std::string bytes;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      Log::Error("Cannot read ", file.string(), ": ", ErrnoText());
      return std::nullopt;
    }
    bytes.append(buffer, static_cast<size_t>(n));
  }
  return bytes;
}

std::optional<std::filesystem::path> AtomicFile::KeepAside(const std::filesystem::path& file) {
  // Takes the first free number, so earlier damaged copies stay: with .damaged-1 present, the next
  // is .damaged-2.
  for (int n = 1; n < 10000; ++n) {
    auto aside = WithSuffix(file, ".damaged-" + std::to_string(n));
    if (Exists(aside)) continue;
    if (::rename(file.c_str(), aside.c_str()) != 0) {
      Log::Error("Cannot keep the damaged file ", file.string(), " aside: ", ErrnoText());
      return std::nullopt;
    }
    return aside;
  }
  Log::Error("Cannot keep the damaged file ", file.string(), " aside: too many damaged copies");
  return std::nullopt;
}

bool AtomicFile::Write(const std::filesystem::path& file, std::string_view bytes, const Check& check,
                       mode_t mode) {
  const auto dir = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  const auto temp = TempPath(file);
  if (!WriteDurable(temp, bytes, mode)) return false;

  if (Exists(file)) {
    const auto current = Read(file);
    // Stays as the reason when Read() failed, since the check is then not run.
    std::string why = "unreadable";
    if (current && check(*current, why)) {
      if (!KeepAsBackup(file, *current, mode)) {
        ::unlink(temp.c_str());
        return false;
      }
    } else if (auto aside = KeepAside(file)) {
      Log::Error("Damaged file ", file.string(), " (", why, ") kept aside as ", aside->string(),
                 " before writing a new copy");
    } else {
      // Never write over a damaged copy that could not be kept.
      ::unlink(temp.c_str());
      return false;
    }
  }
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    Log::Error("Cannot replace ", file.string(), ": ", ErrnoText());
    ::unlink(temp.c_str());
    return false;
  }
  // The rename has already happened, so a false from here still leaves the new contents in place.
  return SyncDirectory(dir);
}

AtomicFile::Loaded AtomicFile::LoadWithRecovery(const std::filesystem::path& file, const Check& check) {
  bool sawDamage = false;
  // Gives nullopt for a missing copy and a damaged one alike; sawDamage tells them apart.
  auto tryCopy = [&](const std::filesystem::path& copy) -> std::optional<std::string> {
    const bool present = Exists(copy);
    if (!present) return std::nullopt;
    auto bytes = Read(copy);
    std::string why = "unreadable";
    if (bytes && check(*bytes, why)) return bytes;
    sawDamage = true;
    auto aside = KeepAside(copy);
    Log::Error("Damaged file ", copy.string(), " (", why, ")",
               aside ? ", kept aside as " + aside->string() : std::string(", could not be moved aside"));
    return std::nullopt;
  };

  if (auto bytes = tryCopy(file)) return {std::move(bytes), LoadStatus::Ok};

  const auto backup = BackupPath(file);
  if (auto bytes = tryCopy(backup)) {
    // The backup was good, so damage seen by now can only be the main file's.
    if (sawDamage)
      Log::Error("Using the last good copy ", backup.string(), " for ", file.string());
    else
      Log::Warning("File ", file.string(), " is missing; using the last good copy ", backup.string());
    // Put the good copy back in place so the next write keeps it as the backup.
    Write(file, *bytes, check);
    // Returned whether or not the write above succeeded.
    return {std::move(bytes), LoadStatus::RestoredFromBackup};
  }
  if (!sawDamage) return {std::nullopt, LoadStatus::Missing};
  Log::Error("No good copy of ", file.string(), " is left; starting empty");
  return {std::nullopt, LoadStatus::NoGoodCopy};
}

}  // namespace eng
