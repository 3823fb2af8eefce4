// The data directory: where every stored file of the game lives (save file, key-value store,
// device id). The app picks it once at start (SetCurrent(Resolve(--data-dir value))); tests set a
// temporary one. Names given to the storage classes are joined under it and may not escape it.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace eng {

class DataDirectory {
 public:
  // $XDG_DATA_HOME/keepfall when XDG_DATA_HOME is an absolute path, else ~/.local/share/keepfall
  // (home from $HOME, then the password database); "./keepfall-data" if there is no home at all.
  static std::filesystem::path Default();

  // The directory to use: the command-line value when not empty, else $KEEPFALL_DATA_DIR when set
  // and not empty, else Default(). Relative values are made absolute against the working directory.
  static std::filesystem::path Resolve(std::string_view commandLineValue = {});

  // Makes `dir` the process-wide data directory, creating it when missing. Returns false (and logs
  // an error) when it cannot be created; the previous directory then stays current.
  static bool SetCurrent(const std::filesystem::path& dir);

  // The process-wide data directory. Before any SetCurrent it is Resolve() (created on first use);
  // tests must call SetCurrent first or they write into the user's real data directory.
  static std::filesystem::path Current();

  // True for a relative name of plain components: not empty, not absolute, no "." or ".." part,
  // no empty part, no backslash or NUL. "saves/slot1.dat" is fine, "../x" and "/etc/x" are not.
  static bool IsSafeName(std::string_view name);

  // Current() / name, or nothing (with an error logged) when IsSafeName(name) is false.
  static std::optional<std::filesystem::path> Join(std::string_view name);
};

}  // namespace eng
