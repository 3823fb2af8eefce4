/*
 * Collects tag writes in memory and hands them to TaggedFile as one batch. A refused name or tag
 * latches a flag that nothing here resets, so both commits then return false before touching the
 * file and the writer stays unusable.
 */
#include "engine/storage/TaggedFileWriter.h"

#include "engine/core/Log.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/TaggedFile.h"

namespace eng {

TaggedFileWriter::TaggedFileWriter(std::string_view name) {
  auto file = DataDirectory::Join(name);
  _refused = !file;
  // A refused name still gives a path, so the log messages can say which file was meant.
  _path = file ? std::move(*file) : std::filesystem::path(std::string(name));
}

void TaggedFileWriter::Put(std::string_view tag, TaggedValue value) {
  if (_written.Set(tag, std::move(value))) return;
  Log::Error("Refused tag of ", tag.size(), " bytes for ", _path.string(), ": a tag must be 1 to ",
             TaggedContent::kMaxTagLength, " bytes");
  _refused = true;
}

bool TaggedFileWriter::Refused() const {
  if (_refused) Log::Error("Nothing written to ", _path.string(), ": a name or tag was refused");
  return _refused;
}

bool TaggedFileWriter::Commit() {
  if (Refused()) return false;
  if (!TaggedFile::Commit(_path, _written)) return false;
  _written.Clear();
  return true;
}

bool TaggedFileWriter::CommitInBackground() {
  if (Refused()) return false;
  TaggedFile::CommitInBackground(_path, _written);
  _written.Clear();
  return true;
}

}  // namespace eng
