/*
 * Keeps the settings in memory as a TaggedContent and stores them through AtomicFile under the
 * store's own magic. Parse() decides what a good file is, both as AtomicFile's check and when the
 * values are loaded. Setters and deletes change memory and mark the store dirty. Save() writes at
 * once, SaveInBackground() hands an encoded copy to the background writer, and neither writes
 * anything while the store is clean.
 */
#include "engine/storage/KeyValueStore.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/storage/BackgroundWriter.h"
#include "engine/storage/DataDirectory.h"

namespace eng {
namespace {

constexpr std::string_view kStoreMagic = "KFKV";

// The tagged layout allows more types than the store has getters for, so a file holding a bool or
// an array is refused here even when its checksum is right.
bool HoldsOnlyStoreTypes(const TaggedContent& content) {
  for (const auto& [key, value] : content.Values()) {
    const auto type = static_cast<TagType>(value.index());
    if (type != TagType::Int && type != TagType::Float && type != TagType::String) return false;
  }
  return true;
}

std::optional<TaggedContent> Parse(std::string_view bytes, std::string& why) {
  auto content = TaggedContent::Decode(bytes, kStoreMagic, why);
  if (content && !HoldsOnlyStoreTypes(*content)) {
    why = "holds a value of a type the store does not use";
    return std::nullopt;
  }
  return content;
}

bool IsStoreFile(std::string_view bytes, std::string& why) { return Parse(bytes, why).has_value(); }

}  // namespace

KeyValueStore::KeyValueStore(std::string_view name) {
  BackgroundWriter::Instance().Finish();  // a write still queued is newer than the disk
  auto file = DataDirectory::Join(name);
  if (!file) {
    _refused = true;
    // The bare name serves log messages only; Refused() ends both kinds of save before the path is
    // used.
    _path = std::string(name);
    return;
  }
  _path = std::move(*file);
  const auto loaded = AtomicFile::LoadWithRecovery(_path, IsStoreFile);
  _status = loaded.status;
  std::string why;
  // Without a good copy there are no bytes, and the store starts with empty values.
  if (loaded.bytes)
    if (auto content = Parse(*loaded.bytes, why)) _values = std::move(*content);
}

KeyValueStore& KeyValueStore::Instance() {
  static std::unique_ptr<KeyValueStore> instance;
  static std::filesystem::path openedIn;
  const auto current = DataDirectory::Current();
  // A changed directory destroys the old store, so a reference from an earlier call must not be
  // used after that.
  if (!instance || openedIn != current) {
    // The old store's path was fixed when it was opened, so this still writes into the old
    // directory.
    if (instance) instance->Save();
    instance = std::make_unique<KeyValueStore>();
    openedIn = current;
  }
  return *instance;
}

void KeyValueStore::Set(std::string_view key, TaggedValue value) {
  if (!_values.Set(key, std::move(value))) {
    Log::Error("Refused key of ", key.size(), " bytes for ", _path.string(), ": a key must be 1 to ",
               TaggedContent::kMaxTagLength, " bytes");
    return;
  }
  _dirty = true;
}

void KeyValueStore::SetInt(std::string_view key, int32_t value) { Set(key, value); }
void KeyValueStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void KeyValueStore::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

// The pointer leads into _values and holds only until that key changes, so the getters copy from
// it at once. For a key holding the int 3, GetFloat() finds no float here, logs the warning and
// returns its fallback.
template <class T> const T* KeyValueStore::Lookup(std::string_view key, TagType asked) const {
  const TaggedValue* value = _values.Find(key);
  if (!value) return nullptr;
  if (const T* typed = std::get_if<T>(value)) return typed;
  Log::Warning("Key \"", key, "\" in ", _path.string(), " holds type ", ToString(static_cast<TagType>(value->index())),
               ", read as ", ToString(asked), "; the default is used");
  return nullptr;
}

int32_t KeyValueStore::GetInt(std::string_view key, int32_t fallback) const {
  const auto* value = Lookup<int32_t>(key, TagType::Int);
  return value ? *value : fallback;
}

float KeyValueStore::GetFloat(std::string_view key, float fallback) const {
  const auto* value = Lookup<float>(key, TagType::Float);
  return value ? *value : fallback;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view fallback) const {
  const auto* value = Lookup<std::string>(key, TagType::String);
  return value ? *value : std::string(fallback);
}

void KeyValueStore::DeleteKey(std::string_view key) {
  // Deleting a key that is not there leaves the store clean and causes no write.
  if (_values.Erase(key)) _dirty = true;
}

void KeyValueStore::DeleteAll() {
  if (_values.Empty()) return;
  _values.Clear();
  _dirty = true;
}

bool KeyValueStore::Refused() const {
  if (_refused) Log::Error("Cannot save the key-value store ", _path.string(), ": its name was refused");
  return _refused;
}

bool KeyValueStore::Save() {
  if (Refused()) return false;
  if (!_dirty) return true;
  BackgroundWriter::Instance().Finish();  // no queued older copy may land after this one
  if (!AtomicFile::Write(_path, _values.Encode(kStoreMagic), IsStoreFile)) return false;
  _dirty = false;
  return true;
}

bool KeyValueStore::SaveInBackground() {
  if (Refused()) return false;
  if (!_dirty) return true;
  // Cleared when the job is queued, not when it is written, so a change made while the job waits
  // marks the store dirty again and gets a save of its own.
  _dirty = false;
  // The job owns its path and bytes, so the writer's thread never touches the store and the job
  // may outlive it.
  BackgroundWriter::Instance().Queue(_path, [path = _path, bytes = _values.Encode(kStoreMagic)] {
    return AtomicFile::Write(path, bytes, IsStoreFile);
  });
  return true;
}

}  // namespace eng
