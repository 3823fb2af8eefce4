/*
 * Keeps one process-wide directory for stored files and turns storage names into paths below it.
 * SetCurrent records an explicit choice; without one, the first call to Current resolves a
 * directory and records it for later calls. The recorded path is shared state behind one mutex,
 * while resolving and creating directories happen outside the lock. Join checks the name first, so
 * a refused name does not cause a directory to be created.
 */
#include "engine/storage/DataDirectory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <system_error>

#include "engine/core/Log.h"

namespace eng {
namespace {

std::mutex& Guard() {
  static std::mutex mutex;
  return mutex;
}

// Empty until a directory is recorded. Callers hold Guard() while they touch it.
std::optional<std::filesystem::path>& Chosen() {
  static std::optional<std::filesystem::path> dir;
  return dir;
}

// Unset and empty variables look the same to callers. The view points into the environment's own
// storage, so callers copy it into a path at once.
std::string_view Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string_view(value) : std::string_view();
}

std::filesystem::path Home() {
  if (auto home = Env("HOME"); !home.empty()) return std::filesystem::path(home);
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir)
    return std::filesystem::path(entry->pw_dir);
  return {};
}

// Also folds "." and ".." by text alone, without resolving symbolic links: "saves/../data" run
// from /home/u gives /home/u/data. If the working directory cannot be read, the path comes back as
// given.
std::filesystem::path MakeAbsolute(const std::filesystem::path& dir) {
  std::error_code error;
  auto absolute = std::filesystem::absolute(dir, error);
  return error ? dir : absolute.lexically_normal();
}

bool EnsureDirectory(const std::filesystem::path& dir) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error || !std::filesystem::is_directory(dir, error)) {
    Log::Error("Cannot create the data directory ", dir.string(), ": ",
               error ? error.message() : std::string("not a directory"));
    return false;
  }
  return true;
}

}  // namespace

std::filesystem::path DataDirectory::Default() {
  std::filesystem::path xdg(Env("XDG_DATA_HOME"));
  if (!xdg.empty() && xdg.is_absolute()) return xdg / "keepfall";
  auto home = Home();
  if (home.empty()) return MakeAbsolute("keepfall-data");
  return home / ".local" / "share" / "keepfall";
}

std::filesystem::path DataDirectory::Resolve(std::string_view commandLineValue) {
  if (!commandLineValue.empty()) return MakeAbsolute(std::filesystem::path(commandLineValue));
  if (auto env = Env("KEEPFALL_DATA_DIR"); !env.empty()) return MakeAbsolute(std::filesystem::path(env));
  return Default();
}

bool DataDirectory::SetCurrent(const std::filesystem::path& dir) {
  auto absolute = MakeAbsolute(dir);
  if (!EnsureDirectory(absolute)) return false;
  std::lock_guard lock(Guard());
  Chosen() = absolute;
  return true;
}

std::filesystem::path DataDirectory::Current() {
  {
    std::lock_guard lock(Guard());
    if (Chosen()) return *Chosen();
  }
  // Done without the lock, so another thread may record a directory meanwhile. The second test
  // below then keeps that one, and every caller gets the recorded path rather than its own result.
  auto dir = Resolve();
  EnsureDirectory(dir);
  std::lock_guard lock(Guard());
  if (!Chosen()) {
    Chosen() = dir;
    Log::Info("Data directory: ", dir.string());
  }
  return *Chosen();
}

bool DataDirectory::IsSafeName(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
  size_t start = 0;
  // For "saves/slot1.dat" the parts are "saves" and "slot1.dat". The <= gives a trailing slash one
  // more round: in "saves/" start reaches 6, the size, and the empty last part is refused.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    const auto part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

std::optional<std::filesystem::path> DataDirectory::Join(std::string_view name) {
  if (!IsSafeName(name)) {
    Log::Error("Refused storage name \"", name, "\": it must be a relative name inside the data directory");
    return std::nullopt;
  }
  return Current() / std::filesystem::path(name);
}

}  // namespace eng
