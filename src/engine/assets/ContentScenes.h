// Scenes from content: "scenes/index.json" lists the scene names in build order
// ({"scenes": ["loading", "home", ...]}), and each scene is "scenes/<name>.json" holding
// {"objects": [...]} in the object format of Template.h. Objects wake in file order, so the
// object that must be created first comes first in its file.
#pragma once

#include "engine/core/Engine.h"

#include <string>
#include <vector>

namespace eng {

class Hasher;

class ContentScenes final : public SceneLoader {
 public:
  // Reads the scene list; false (reported) when it is missing or malformed.
  bool LoadIndex();
  bool Build(Scene& scene) override;
  int IndexOf(std::string_view name) const override;
  std::string NameOf(int buildIndex) const override;
  const std::vector<std::string>& Names() const { return _names; }

  // Builds a scene's objects without waking them (content checks); false on errors.
  static bool BuildDormant(Scene& scene, std::vector<SceneObject*>* roots = nullptr);

 private:
  std::vector<std::string> _names;
};

// A hash of the world: every object's name, active flag, layer and local pose, every
// component's enabled flag and declared fields, and the game random stream's state.
uint64_t StateHash();
// One scene's part of it: its name and its objects (a replay's end hashes the run's scene alone).
void HashScene(const Scene& scene, Hasher& h);

}  // namespace eng
