/*
 * Loads every JSON file under the content root and lets the loaders report what is wrong. Run
 * gathers the paths, sorts them and hands each to CheckFile, which picks a loader by path prefix
 * first and by the keys in the file second. Registered rules run last, when all files have been
 * tried. Results of checks and rules are ignored here, because errors travel through Assets.
 */
#include "engine/assets/ContentCheck.h"

#include "engine/assets/Binder.h"
#include "engine/assets/ContentScenes.h"
#include "engine/assets/Template.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace eng {
namespace {

struct Format {
  std::string prefix;
  std::function<bool(const std::string&)> check;
};

// A function-local static is built on first use, so AddFormat can be called during static
// initialisation of other source files. Rules works the same way.
std::vector<Format>& Formats() {
  static std::vector<Format> formats;
  return formats;
}

std::vector<std::pair<std::string, std::function<bool()>>>& Rules() {
  static std::vector<std::pair<std::string, std::function<bool()>>> rules;
  return rules;
}

bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

void CheckFile(const std::string& path) {
  // Registered formats come before the built-in kinds, and the first matching prefix in order of
  // registration wins.
  for (const Format& f : Formats())
    if (StartsWith(path, f.prefix)) {
      f.check(path);
      return;
    }
  // Must precede the "scenes/" test, which this path would also match.
  if (path == "scenes/index.json") {
    ContentScenes scenes;
    if (!scenes.LoadIndex()) return;
    for (const std::string& name : scenes.Names())
      if (!Assets::Exists("scenes/" + name + ".json"))
        Assets::ReportError("scenes/index.json: /scenes: no file scenes/" + name + ".json");
    return;
  }
  if (StartsWith(path, "scenes/")) {
    // BuildDormant derives the file from the scene's name, so "scenes/home.json" needs a scratch
    // scene named "home".
    Scene scratch(std::filesystem::path(path).stem().string(), -1);
    ContentScenes::BuildDormant(scratch);
    return;
  }
  std::optional<Json> j = ReadContentJson(path);
  if (!j) return;
  if (j->is_object() && j->contains("type")) {
    Assets::LoadAny(path, typeid(void));
    return;
  }
  if (j->is_object() && (j->contains("components") || j->contains("children") || j->contains("template"))) {
    if (const Template* t = Assets::LoadTemplate(path)) {
      // Instantiating exposes errors that appear only when objects are built, such as unresolved
      // references.
      Scene scratch("content-check", -1);
      InstantiateDormant(*t, scratch, nullptr);
    }
    return;
  }
  Assets::ReportError(path + ": /: not a content file: it names no \"type\" and is not a template or scene");
}

}  // namespace

void ContentCheck::AddFormat(std::string prefix, std::function<bool(const std::string&)> check) {
  Formats().push_back({std::move(prefix), std::move(check)});
}

void ContentCheck::AddRule(std::string name, std::function<bool()> rule) {
  Rules().emplace_back(std::move(name), std::move(rule));
}

int ContentCheck::Run() {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  const fs::path root(Assets::Root());
  std::error_code ec;
  // A failed open or step sets ec and ends the walk; files found until then are still checked.
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == ".json")
      files.push_back(fs::relative(it->path(), root).generic_string());
  if (ec) Assets::ReportError(Assets::Root() + ": cannot read the content folder: " + ec.message());
  // Directory order is unspecified, so sorting keeps the reports in the same order between runs.
  std::sort(files.begin(), files.end());
  for (const std::string& f : files) CheckFile(f);
  for (auto& [name, rule] : Rules()) rule();
  return static_cast<int>(files.size());
}

}  // namespace eng
