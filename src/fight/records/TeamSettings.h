// A team: the layer its characters live on and the layers its hits, casts and auto-targeting
// look at. One asset per team (content/fight/team_*.json), listed in the settings record and
// referred to by index. Header-only, like DamageTypes.
#pragma once

#include "core/tools/SingleLayer.h"
#include "engine/assets/Asset.h"
#include "engine/assets/Fields.h"

#include <cstdint>
#include <string>

namespace Bravik::FightSystem {

class TeamSettings final : public eng::Asset {
 public:
  const std::string& Name() const { return _name; }
  const SingleLayer& SelfLayer() const { return _selfLayer; }
  int32_t TargetsLayer() const { return _targetsLayer; }
  // Whether this team's casts see objects on `layer`.
  bool Targets(int32_t layer) const { return layer >= 0 && layer < 32 && (_targetsLayer & (1 << layer)) != 0; }
  // Whether this team's casts see characters of `other`.
  bool Targets(const TeamSettings& other) const { return Targets(other._selfLayer.LayerIndex()); }

  std::string _name;
  SingleLayer _selfLayer;
  int32_t _targetsLayer = 0;  // layer mask bits
  ENG_FIELDS(_name, _selfLayer, _targetsLayer)
};

}  // namespace Bravik::FightSystem
