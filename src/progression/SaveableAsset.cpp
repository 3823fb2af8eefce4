/*
 * Lets Init() run a single time per asset, on the first request.
 */
#include "progression/SaveableAsset.h"

void SaveableAsset::BaseInit() const {
  if (_init) return;
  _init = true;
  Init();
}
