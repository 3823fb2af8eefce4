// Reads one tagged file (see TaggedFile.h). A reader is a snapshot taken when it is opened:
// commits made while it is open are not seen by it. Opening is cheap (cached parse).
//
//   TaggedFileReader reader("slot.dat");
//   int32_t gold = 200;
//   reader.TryRead("Gold", gold);  // a missing tag leaves gold at 200
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/AtomicFile.h"
#include "engine/storage/TaggedContent.h"

namespace eng {

class TaggedFileReader {
 public:
  // Opens `name` in the data directory, recovering from damage as TaggedFile.h describes.
  // A refused name (see DataDirectory::IsSafeName) reads as empty with Status() NoGoodCopy.
  explicit TaggedFileReader(std::string_view name);

  // Ok, Missing (nothing stored yet), RestoredFromBackup (damage found, last good copy in use)
  // or NoGoodCopy (every copy damaged: the reader is empty). Stays the same for later readers
  // until the next commit of the file.
  LoadStatus Status() const { return _status; }
  // The file's full path (for the caller's own messages).
  const std::filesystem::path& Path() const { return _path; }

  bool HasTag(std::string_view tag) const { return _content->Has(tag); }
  std::optional<TagType> TypeOf(std::string_view tag) const { return _content->TypeOf(tag); }
  const TaggedContent& Content() const { return *_content; }

  // Copies the tag's value into `out` and returns true when the tag holds exactly that type.
  // A missing tag returns false quietly; a tag of another type returns false and logs an error
  // naming the file and the tag (the bytes are never reinterpreted). `out` is untouched on false.
  bool TryRead(std::string_view tag, bool& out) const { return Get(tag, out); }
  bool TryRead(std::string_view tag, int32_t& out) const { return Get(tag, out); }
  bool TryRead(std::string_view tag, float& out) const { return Get(tag, out); }
  bool TryRead(std::string_view tag, int64_t& out) const { return Get(tag, out); }
  bool TryRead(std::string_view tag, std::string& out) const { return Get(tag, out); }
  bool TryRead(std::string_view tag, std::vector<bool>& out) const { return Get(tag, out); }
  bool TryRead(std::string_view tag, std::vector<int32_t>& out) const { return Get(tag, out); }
  bool TryRead(std::string_view tag, std::vector<float>& out) const { return Get(tag, out); }
  bool TryRead(std::string_view tag, std::vector<int64_t>& out) const { return Get(tag, out); }
  bool TryRead(std::string_view tag, std::vector<std::string>& out) const { return Get(tag, out); }
  bool TryRead(std::string_view tag, StatsRecord& out) const { return Get(tag, out); }

  // The tag's value, or `fallback` when it is missing or of another type (the latter logged).
  // T must be one of the stored types exactly: Read<int32_t>("Gold", 0).
  template <class T> T Read(std::string_view tag, T fallback) const {
    Get(tag, fallback);
    return fallback;
  }

 private:
  template <class T> bool Get(std::string_view tag, T& out) const {
    const TaggedValue* value = _content->Find(tag);
    if (!value) return false;
    if (const T* typed = std::get_if<T>(value)) {
      out = *typed;
      return true;
    }
    ReportMismatch(tag, static_cast<TagType>(TaggedValue(std::in_place_type<T>).index()));
    return false;
  }
  void ReportMismatch(std::string_view tag, TagType asked) const;

  std::filesystem::path _path;
  std::shared_ptr<const TaggedContent> _content;
  LoadStatus _status = LoadStatus::Missing;
};

}  // namespace eng
