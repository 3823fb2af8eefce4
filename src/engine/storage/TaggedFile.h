// The tagged-file store: files of named, typed values (bool, int32, float, int64, string, arrays
// of each, nine-float stats records) under the data directory. Read with TaggedFileReader, write
// with TaggedFileWriter; a commit keeps every tag it did not write. Files are checksummed and
// written atomically with the last good copy kept beside them (see AtomicFile). A damaged file is
// logged (naming it), kept aside, and the last good copy used; with no good copy the file reads
// as empty and the reader's Status() says NoGoodCopy.
//
// Parsed contents are cached per file for the whole process, so opening a reader costs one
// stat(): the cache is replaced on every commit through this store and reloaded when the file's
// inode, size or modification time changes (another process, a restore). An in-place edit that
// keeps all three is not seen until ForgetCache(), which first waits for the background writer.
// Main thread only in the game; the cache itself is locked.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/storage/AtomicFile.h"
#include "engine/storage/TaggedContent.h"

namespace eng {

class TaggedFile {
 public:
  // Whether the file, or its last good copy, is in the data directory. Does not parse it.
  // False for names that are refused (see DataDirectory::IsSafeName).
  static bool Exists(std::string_view name);

  // Writes an empty tagged file when neither the file nor its last good copy exists; never
  // replaces an existing file. True when the file exists afterwards.
  static bool Create(std::string_view name);

  // Drops every cached parse; the next reader reloads from disk (tests, tools).
  static void ForgetCache();

 private:
  friend class TaggedFileReader;
  friend class TaggedFileWriter;

  struct Snapshot {
    std::shared_ptr<const TaggedContent> content;  // never null
    LoadStatus status = LoadStatus::Missing;
  };
  static Snapshot Load(const std::filesystem::path& file);
  static bool Commit(const std::filesystem::path& file, const TaggedContent& written);
  // Readers in this process see the merged tags at once; the disk gets them on the background
  // writer (see BackgroundWriter), which reports a failed write.
  static void CommitInBackground(const std::filesystem::path& file, const TaggedContent& written);
};

}  // namespace eng
