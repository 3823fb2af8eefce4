/*
 * Turns content paths into assets that are read once and then served from a single store. A load
 * looks in the cache, then among the remembered failures, and only then parses the file, picks the
 * asset type, creates the object and lets the type's reader fill it. Problems end up in one error
 * list, which other loading code feeds through ReportError.
 */
#include "engine/assets/Asset.h"

#include "engine/assets/Binder.h"
#include "engine/assets/TemplateData.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unordered_map>

namespace eng {
namespace {

struct Store {
  std::string root = "content";
  std::unordered_map<std::string, std::unique_ptr<Asset>> assets;
  std::vector<std::string> errors;
  // Keyed by the expected type as well as the path, since a file that fails as one type may load
  // as another.
  std::set<std::pair<std::string, std::type_index>> failed;
  uint64_t generation = 0;
};

// A local static is built on first use, so calls made during static initialisation find it ready.
Store& S() {
  static Store store;
  return store;
}

// Only the last extension goes: "moves/slash.json" gives "slash", "a.b.json" gives "a.b".
std::string NameOf(std::string_view path) {
  std::filesystem::path p(path);
  return p.stem().string();
}

}  // namespace

std::unordered_map<std::string, std::unique_ptr<Template>>& TemplateCache() {
  static std::unordered_map<std::string, std::unique_ptr<Template>> cache;
  return cache;
}

void Assets::SetRoot(std::string root) { S().root = std::move(root); }
const std::string& Assets::Root() { return S().root; }

std::string Assets::FullPath(std::string_view path) { return (std::filesystem::path(S().root) / path).string(); }

bool Assets::Exists(std::string_view path) { return std::filesystem::is_regular_file(FullPath(path)); }

const std::vector<std::string>& Assets::Errors() { return S().errors; }

void Assets::ReportError(std::string line) {
  // A failed file is not read again, but a template's field errors come back with every copy
  // made of it: each line is told once.
  if (std::find(S().errors.begin(), S().errors.end(), line) != S().errors.end()) return;
  // Logged before the push, which moves the text away.
  Log::Error(line);
  S().errors.push_back(std::move(line));
}

void Assets::ClearErrors() { S().errors.clear(); }

uint64_t Assets::Generation() { return S().generation; }

// Destroys the cached assets and templates, so pointers handed out earlier dangle afterwards. The
// root folder is kept.
void Assets::Clear() {
  ++S().generation;
  S().assets.clear();
  S().failed.clear();
  TemplateCache().clear();
  S().errors.clear();
}

// Reads and parses a content file; reports and returns null on failure.
std::optional<Json> ReadContentJson(std::string_view path) {
  // A leading '/' would make the join in FullPath drop the root, and ".." could climb out of it.
  // The test is on plain text, so "a..b.json" is refused too.
  if (path.find("..") != std::string_view::npos || (!path.empty() && path.front() == '/')) {
    Assets::ReportError(std::string(path) + ": content paths are relative to the content folder");
    return std::nullopt;
  }
  std::ifstream in(Assets::FullPath(path), std::ios::binary);
  if (!in) {
    Assets::ReportError(std::string(path) + ": file not found under " + Assets::Root());
    return std::nullopt;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  try {
    return Json::parse(buffer.str());
  } catch (const Json::parse_error& e) {
    Assets::ReportError(std::string(path) + ": malformed JSON: " + e.what());
    return std::nullopt;
  }
}

bool LoadFailedBefore(const std::string& path, std::type_index type) { return S().failed.count({path, type}) > 0; }

void RememberLoadFailure(const std::string& path, std::type_index type) { S().failed.emplace(path, type); }

// A cached asset is returned whatever its type; the dynamic_cast in Load turns a mismatch into
// null, so a direct caller has to check the type itself. Failures are remembered until Clear, so a
// file added after a failed load is not noticed before then.
const Asset* Assets::LoadAny(std::string_view path, std::type_index expected) {
  Store& s = S();
  const std::string key(path);
  if (auto it = s.assets.find(key); it != s.assets.end()) return it->second.get();
  if (LoadFailedBefore(key, expected)) return nullptr;
  const Asset* asset = Read(key, expected);
  if (!asset) RememberLoadFailure(key, expected);
  return asset;
}

const Asset* Assets::Read(const std::string& key, std::type_index expected) {
  Store& s = S();
  std::optional<Json> j = ReadContentJson(key);
  if (!j) return nullptr;
  BindContext ctx;
  ctx.file = key;
  if (!j->is_object()) {
    ctx.Error("expected an object, got " + bind::Describe(*j));
    return nullptr;
  }
  const TypeRegistry& registry = TypeRegistry::Instance();
  const AssetType* type = nullptr;
  if (auto t = j->find("type"); t != j->end()) {
    if (!t->is_string()) {
      ctx.pointer = "/type";
      ctx.Error("expected an asset type name, got " + bind::Describe(*t));
      return nullptr;
    }
    type = registry.FindAsset(t->get<std::string>());
    if (!type) {
      ctx.pointer = "/type";
      ctx.Error("unknown asset type \"" + t->get<std::string>() + "\"");
      return nullptr;
    }
  } else {
    type = registry.FindAsset(expected);
    if (!type) {
      ctx.Error("the file names no \"type\" and the reference does not say which asset type it is");
      return nullptr;
    }
  }
  if (!type->create) {
    ctx.Error("\"" + type->name + "\" is a base type: the file must name one of its kinds in \"type\"");
    return nullptr;
  }
  const AssetType* wanted = registry.FindAsset(expected);
  std::unique_ptr<Asset> asset = type->create();
  // isA tests an object, which is why the asset is created first. When the expected type is not
  // registered, `wanted` is null and the kind named in the file is accepted.
  if (wanted && wanted != type && !wanted->isA(asset.get())) {
    ctx.Error("a " + type->name + " where a " + wanted->name + " is expected");
    return nullptr;
  }
  asset->_path = key;
  asset->_name = NameOf(key);
  // Taken before the move below empties `asset`; the object itself stays at this address while
  // cached.
  Asset* raw = asset.get();
  // Cached before its fields are read, so that assets referring to each other resolve.
  s.assets.emplace(key, std::move(asset));
  // Field errors do not undo the load: the asset stays cached with what could be read. If A and B
  // refer to each other, B receives A while A is still being filled, so a reader may keep that
  // pointer but not count on the fields behind it.
  type->read(*raw, *j, ctx);
  return raw;
}

}  // namespace eng
