#include "progression/ResourceAsset.h"

#include "engine/assets/Asset.h"

// Hands the path to the asset loader on each call and keeps no result here.
const eng::Template* ResourceAsset::LoadAsset() const {
  if (AssetEmpty() || _type != assetType::GameObject) return nullptr;
  return eng::Assets::LoadTemplate(_path);
}
