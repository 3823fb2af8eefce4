/*
 * Serves the device id from a one-entry cache keyed by file path, filled from the stored file or,
 * failing that, from fresh random bytes written as hex. One mutex covers the cache and the file
 * work in Get, so threads asking at the same time get the same id. A changed data directory gives
 * another path and therefore a new load.
 */
#include "engine/platform/DeviceId.h"

#include <unistd.h>

#include <array>
#include <filesystem>
#include <mutex>
#include <optional>
#include <random>

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/DataDirectory.h"

namespace eng {
namespace {

constexpr std::string_view kFileName = "device-id";
constexpr size_t kIdBytes = 16;

struct Remembered {
  std::filesystem::path file;
  std::string id;
};

std::mutex& Guard() {
  static std::mutex mutex;
  return mutex;
}

std::optional<Remembered>& Cache() {
  static std::optional<Remembered> cache;
  return cache;
}

// The stored form is the id and a newline.
bool IsStoredId(std::string_view bytes, std::string& why) {
  // 32 digits and the newline make 33 bytes. The size is tested first, so back() never meets an
  // empty view.
  if (bytes.size() == 33 && bytes.back() == '\n' && DeviceId::IsWellFormed(bytes.substr(0, 32))) return true;
  why = "not a device id";
  return false;
}

std::array<uint8_t, kIdBytes> RandomBytes() {
  std::array<uint8_t, kIdBytes> bytes{};
  if (::getentropy(bytes.data(), bytes.size()) != 0) {
    // The system's generator (the kernel's, or the browser's crypto in a page) is always there;
    // this path only guards odd sandboxes.
    Log::Warning("getentropy failed; using std::random_device for the device id");
    std::random_device device;
    for (auto& b : bytes) b = static_cast<uint8_t>(device());
  }
  return bytes;
}

std::string NewId() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  for (uint8_t b : RandomBytes()) {
    // High half first: the byte 0xA7 becomes "a7", and 16 bytes give 32 characters.
    id.push_back(kHex[b >> 4]);
    id.push_back(kHex[b & 0x0F]);
  }
  return id;
}

std::string LoadOrCreate(const std::filesystem::path& file) {
  const auto loaded = AtomicFile::LoadWithRecovery(file, IsStoredId);
  if (loaded.bytes) return loaded.bytes->substr(0, 32);
  // A file that is simply missing, as on a first run, gets a new id without this error.
  if (loaded.status == LoadStatus::NoGoodCopy) Log::Error("The stored device id was damaged; making a new one");
  std::string id = NewId();
  // Written twice so that a last good copy sits beside the file from the start.
  if (!AtomicFile::Write(file, id + "\n", IsStoredId, 0600) || !AtomicFile::Write(file, id + "\n", IsStoredId, 0600))
    Log::Error("Cannot store the device id in ", file.string(), "; it will change on the next run");
  return id;
}

}  // namespace

bool DeviceId::IsWellFormed(std::string_view id) {
  if (id.size() != 2 * kIdBytes) return false;
  for (char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string DeviceId::Get() {
  const auto file = DataDirectory::Current() / kFileName;
  std::lock_guard lock(Guard());
  auto& cache = Cache();
  // An id that could not be stored is cached too, so it stays the same in this process until the
  // path changes or the cache is dropped.
  if (!cache || cache->file != file) cache = Remembered{file, LoadOrCreate(file)};
  // The returned copy is made before the lock is released, so a ForgetCache on another thread
  // cannot disturb it.
  return cache->id;
}

void DeviceId::ForgetCache() {
  std::lock_guard lock(Guard());
  Cache().reset();
}

}  // namespace eng
