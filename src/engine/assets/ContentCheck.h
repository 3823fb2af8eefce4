// The content check (the game's --check-content): loads every JSON file under the content
// root as what it is (scene, template, typed asset, or a file of a folder with its own format)
// and reports every error with file and JSON path.
#pragma once

#include <functional>
#include <string>

namespace eng {

namespace ContentCheck {
// A folder (or single file, e.g. "layers.json") whose files have their own format: `check`
// loads one file by its content path and returns false after reporting its errors.
void AddFormat(std::string prefix, std::function<bool(const std::string& path)> check);
// A check that runs after every file loaded (cross-file rules); returns false after reporting.
void AddRule(std::string name, std::function<bool()> rule);
// Checks everything; the errors are in Assets::Errors(). Returns the number of files checked.
int Run();
}  // namespace ContentCheck

}  // namespace eng
