// Authored assets: records loaded once from content/ and read-only afterwards, shared by
// pointer. An asset file is a JSON object whose keys are the record's declared fields (see
// Fields.h), plus an optional "type" naming the registered asset type (needed when a reference
// names a base type with several kinds).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace eng {

class Asset {
 public:
  virtual ~Asset() = default;
  // Path under the content root, e.g. "moves/slash.json".
  const std::string& Path() const { return _path; }
  // The file name without folder and extension ("slash"), the name designers see.
  const std::string& AssetName() const { return _name; }

 private:
  friend class Assets;
  std::string _path;
  std::string _name;
};

class Template;

class Assets {
 public:
  // The content folder (default "content" under the working directory; --content overrides).
  static void SetRoot(std::string root);
  static const std::string& Root();
  static std::string FullPath(std::string_view path);
  static bool Exists(std::string_view path);

  // Loads (once) and returns the asset at `path`, or null after logging an error naming the file
  // when it is missing, malformed or not a T.
  template <class T> static const T* Load(std::string_view path) {
    return dynamic_cast<const T*>(LoadAny(path, typeid(T)));
  }
  static const Asset* LoadAny(std::string_view path, std::type_index expected);
  static const Template* LoadTemplate(std::string_view path);

  // Forgets every loaded asset and template (tests; a --content change).
  static void Clear();
  // Counts Clear calls: caches keyed by asset or template addresses drop their entries when it
  // changes, since a new asset may reuse a freed one's address.
  static uint64_t Generation();

  // Every content error met since the last Clear, one line each: "file: path: problem"; a line
  // already reported (a broken file read again through another reference) is not repeated.
  static const std::vector<std::string>& Errors();
  static void ReportError(std::string line);
  static void ClearErrors();

 private:
  // One read of a file as an asset of type `expected`; null after reporting why.
  static const Asset* Read(const std::string& key, std::type_index expected);
};

}  // namespace eng
