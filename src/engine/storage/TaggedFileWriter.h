// Writes tags of one tagged file (see TaggedFile.h). Writes are collected in memory; Commit()
// stores them together with every tag of the file that was not written, atomically. Nothing
// reaches the disk without Commit(); a writer destroyed without it discards its writes.
//
//   TaggedFileWriter writer("slot.dat");
//   writer.Write("Gold", int32_t{250});
//   writer.Write("UnlockedCharacters", std::vector<bool>{true, false});
//   if (!writer.Commit()) { /* the error is logged; the previous file is intact */ }
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/TaggedContent.h"

namespace eng {

class TaggedFileWriter {
 public:
  // A refused name (see DataDirectory::IsSafeName) is logged and makes Commit() fail.
  explicit TaggedFileWriter(std::string_view name);

  // Sets the tag's value for the next commit, replacing an earlier value of any type. An empty tag
  // or one over 65535 bytes is logged and makes Commit() fail. The types are exact: other
  // argument types (double, unsigned, size_t...) do not compile, so nothing converts silently.
  void Write(std::string_view tag, bool value) { Put(tag, value); }
  void Write(std::string_view tag, int32_t value) { Put(tag, value); }
  void Write(std::string_view tag, float value) { Put(tag, value); }
  void Write(std::string_view tag, int64_t value) { Put(tag, value); }
  void Write(std::string_view tag, const std::string& value) { Put(tag, value); }
  void Write(std::string_view tag, std::string_view value) { Put(tag, std::string(value)); }
  void Write(std::string_view tag, const char* value) { Put(tag, std::string(value)); }
  void Write(std::string_view tag, const std::vector<bool>& value) { Put(tag, value); }
  void Write(std::string_view tag, const std::vector<int32_t>& value) { Put(tag, value); }
  void Write(std::string_view tag, const std::vector<float>& value) { Put(tag, value); }
  void Write(std::string_view tag, const std::vector<int64_t>& value) { Put(tag, value); }
  void Write(std::string_view tag, const std::vector<std::string>& value) { Put(tag, value); }
  void Write(std::string_view tag, const StatsRecord& value) { Put(tag, value); }
  template <class T> void Write(std::string_view tag, const T& value) = delete;

  // Stores the written tags merged over the file's current tags (read through the cache, so a
  // damaged file is recovered first). True on success; then the written tags are cleared and the
  // writer may be reused. False (logged) leaves the file and its last good copy as they were and
  // keeps the written tags for a retry.
  bool Commit();
  // The same, with the disk write and its fsyncs on the background writer: every reader in this
  // process sees the tags at once. False (logged) only for a refused name or tag.
  bool CommitInBackground();

  bool HasWrites() const { return !_written.Empty(); }
  const std::filesystem::path& Path() const { return _path; }

 private:
  void Put(std::string_view tag, TaggedValue value);
  bool Refused() const;  // logs when it is

  std::filesystem::path _path;
  TaggedContent _written;
  bool _refused = false;
};

}  // namespace eng
