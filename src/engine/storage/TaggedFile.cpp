/*
 * Loads and commits tagged files through a process-wide cache of parsed contents, one entry per
 * path. Load() answers from the cache while the file's stamp matches and otherwise reads the disk
 * with recovery. Both commits start from Load(), merge the written tags over its content and store
 * the whole. A commit puts a new content object in the cache, so open readers keep the one they
 * have. CacheGuard() must not be held while waiting for the background writer, whose jobs take it
 * too.
 */
#include "engine/storage/TaggedFile.h"

#include <sys/stat.h>

#include <map>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/storage/BackgroundWriter.h"
#include "engine/storage/DataDirectory.h"

namespace eng {
namespace {

constexpr std::string_view kFileMagic = "KFTF";

struct Stamp {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  int64_t mtimeSeconds = 0;
  int64_t mtimeNanoseconds = 0;
  bool operator==(const Stamp&) const = default;
};

// A file that cannot be examined gives the default stamp, so two such results compare equal.
Stamp StampOf(const std::filesystem::path& file) {
  struct stat info{};
  if (::stat(file.c_str(), &info) != 0) return {};
  return {true, info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
}

struct CacheEntry {
  std::shared_ptr<const TaggedContent> content;
  LoadStatus status;
  Stamp stamp;
  bool unwritten = false;  // newer than the disk: a background write is queued or failed
};

std::mutex& CacheGuard() {
  static std::mutex mutex;
  return mutex;
}

std::map<std::filesystem::path, CacheEntry>& Cache() {
  static std::map<std::filesystem::path, CacheEntry> cache;
  return cache;
}

bool IsTaggedFile(std::string_view bytes, std::string& why) {
  return TaggedContent::Decode(bytes, kFileMagic, why).has_value();
}

}  // namespace

bool TaggedFile::Exists(std::string_view name) {
  const auto file = DataDirectory::Join(name);
  if (!file) return false;
  return StampOf(*file).exists || StampOf(AtomicFile::BackupPath(*file)).exists;
}

bool TaggedFile::Create(std::string_view name) {
  const auto file = DataDirectory::Join(name);
  if (!file) return false;
  // A backup alone counts as existing, so an empty file is never written over a copy that can
  // still be restored.
  if (Exists(name)) return true;
  return Commit(*file, TaggedContent{});
}

void TaggedFile::ForgetCache() {
  BackgroundWriter::Instance().Finish();
  std::lock_guard lock(CacheGuard());
  Cache().clear();
}

TaggedFile::Snapshot TaggedFile::Load(const std::filesystem::path& file) {
  std::lock_guard lock(CacheGuard());
  const Stamp stamp = StampOf(file);
  auto& cache = Cache();
  // An unwritten entry is used whatever the disk holds, as its content is newer. For a missing
  // file the two empty stamps match, but a backup found beside it still forces a load, which can
  // restore it.
  if (auto it = cache.find(file); it != cache.end() && (it->second.unwritten || (it->second.stamp == stamp &&
                                  (stamp.exists || !StampOf(AtomicFile::BackupPath(file)).exists))))
    return {it->second.content, it->second.status};

  const auto loaded = AtomicFile::LoadWithRecovery(file, IsTaggedFile);
  std::string why;
  auto parsed = loaded.bytes ? TaggedContent::Decode(*loaded.bytes, kFileMagic, why) : std::nullopt;
  auto content = std::make_shared<const TaggedContent>(parsed ? std::move(*parsed) : TaggedContent{});
  // The stamp is taken again because recovery may have replaced or moved the file; the earlier one
  // would make the next call reload for nothing.
  cache[file] = {content, loaded.status, StampOf(file)};
  return {content, loaded.status};
}

bool TaggedFile::Commit(const std::filesystem::path& file, const TaggedContent& written) {
  BackgroundWriter::Instance().Finish();
  auto merged = std::make_shared<TaggedContent>(*Load(file).content);
  merged->MergeFrom(written);
  const std::string bytes = merged->Encode(kFileMagic);
  // Taken only now, since Load() locks the same non-recursive mutex itself.
  std::lock_guard lock(CacheGuard());
  if (!AtomicFile::Write(file, bytes, IsTaggedFile)) {
    // With the entry gone, the next Load() reads what the disk really holds.
    Cache().erase(file);
    return false;
  }
  Cache()[file] = {std::move(merged), LoadStatus::Ok, StampOf(file)};
  return true;
}

void TaggedFile::CommitInBackground(const std::filesystem::path& file, const TaggedContent& written) {
  // Load() returns content still waiting to be written, so replacing a queued job loses no tags:
  // if a commit of Gold is waiting when Level is committed, the new job writes both.
  auto merged = std::make_shared<TaggedContent>(*Load(file).content);
  merged->MergeFrom(written);
  std::shared_ptr<const TaggedContent> content = std::move(merged);
  {
    std::lock_guard lock(CacheGuard());
    CacheEntry& entry = Cache()[file];
    entry.content = content;
    entry.status = LoadStatus::Ok;
    // Set before the job is queued; otherwise the job could finish first and the flag would stay
    // on.
    entry.unwritten = true;
  }
  BackgroundWriter::Instance().Queue(file, [file, content] {
    const bool written = AtomicFile::Write(file, content->Encode(kFileMagic), IsTaggedFile);
    std::lock_guard lock(CacheGuard());
    auto it = Cache().find(file);
    if (it == Cache().end()) return written;
    // Only the newest content's job settles the entry (a replaced job never runs). After a
    // failure the entry stays the truth, and the next commit writes all of it.
    if (written && it->second.content == content) {
      it->second.unwritten = false;
      it->second.stamp = StampOf(file);
    }
    return written;
  });
}

}  // namespace eng
