/*
 * Resolves the name and shares ownership of the parsed contents with the cache, so a later commit
 * replaces the cache entry without touching what this reader holds.
 */
#include "engine/storage/TaggedFileReader.h"

#include "engine/core/Log.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/TaggedFile.h"

namespace eng {

TaggedFileReader::TaggedFileReader(std::string_view name) {
  auto file = DataDirectory::Join(name);
  if (!file) {
    // The read methods dereference _content unchecked, so a refused name still needs an empty
    // object here.
    _content = std::make_shared<const TaggedContent>();
    _status = LoadStatus::NoGoodCopy;
    _path = std::string(name);
    return;
  }
  _path = std::move(*file);
  auto snapshot = TaggedFile::Load(_path);
  _content = std::move(snapshot.content);
  _status = snapshot.status;
}

void TaggedFileReader::ReportMismatch(std::string_view tag, TagType asked) const {
  const auto held = _content->TypeOf(tag);
  Log::Error("Tag \"", tag, "\" in ", _path.string(), " holds type ", held ? ToString(*held) : "none",
             ", read as ", ToString(asked), "; the default is used");
}

}  // namespace eng
