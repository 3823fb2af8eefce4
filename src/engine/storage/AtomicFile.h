// Crash-safe whole-file storage with a last good copy: every stored file `name` may have a
// `name.bak` beside it (the copy before the latest write), a `name.tmp` left by an interrupted
// write (ignored, overwritten next time) and `name.damaged-<n>` files (damaged copies kept aside
// for inspection, never deleted here). The typed stores (TaggedFile, KeyValueStore) sit on this;
// callers give whole byte strings and a check that says whether bytes are a good copy.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// What loading a stored file found.
enum class LoadStatus {
  Ok,                  // the file was good
  Missing,             // neither the file nor a last good copy exists (a first start; no error)
  RestoredFromBackup,  // the file was damaged or missing; the last good copy was used and put back
  NoGoodCopy,          // every copy was damaged (kept aside); the caller starts empty
};

const char* ToString(LoadStatus status);

class AtomicFile {
 public:
  // Says whether bytes are a good copy; on false, fills `why` with a short reason for the log.
  using Check = std::function<bool(std::string_view bytes, std::string& why)>;

  static std::filesystem::path BackupPath(const std::filesystem::path& file);  // file + ".bak"
  static std::filesystem::path TempPath(const std::filesystem::path& file);    // file + ".tmp"

  // Replaces `file` with `bytes` so that at every instant a complete good copy exists:
  // write file.tmp, fsync it; hard-link the current file to file.bak (copy when the file system
  // has no hard links); rename file.tmp over file; fsync the directory. The current file becomes
  // the backup only if `check` passes on it; a damaged current file is kept aside instead.
  // Creates missing parent folders. Returns false (error logged, naming the file) on any failure;
  // the previous file is then untouched.
  static bool Write(const std::filesystem::path& file, std::string_view bytes, const Check& check,
                    mode_t mode = 0644);

  // Whole contents, or nothing when the file is missing or unreadable (unreadable is logged).
  static std::optional<std::string> Read(const std::filesystem::path& file);

  // Renames `file` to the first free `file.damaged-<n>` (n from 1); returns the new path, or
  // nothing when the rename failed (logged).
  static std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& file);

  struct Loaded {
    std::optional<std::string> bytes;  // set for Ok and RestoredFromBackup
    LoadStatus status = LoadStatus::Missing;
  };

  // Reads `file`; when it is missing or fails `check`, falls back to file.bak and writes that
  // back as `file`. Every damaged copy is kept aside and logged as an error naming it;
  // NoGoodCopy also logs that the caller starts empty. Never throws on bad bytes.
  static Loaded LoadWithRecovery(const std::filesystem::path& file, const Check& check);
};

}  // namespace eng
