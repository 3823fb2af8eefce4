// How a navigation mesh is baked: the agent it is made for and the voxel resolution. An authored
// record (its fields are content keys).
#pragma once

#include "engine/assets/Fields.h"

#include <cstdint>

namespace eng {

struct NavMeshBuildSettings {
  enum class Partition : int32_t { Watershed = 0, Monotone = 1, Layers = 2 };

  float _agentRadius = 0.5f;   // metres kept clear of walls
  float _agentHeight = 2.0f;   // headroom needed
  float _agentClimb = 0.4f;    // highest step walked up
  float _agentSlope = 45.0f;   // steepest walkable slope, degrees
  float _cellSize = 0;         // voxel width; 0 = radius / 2
  float _cellHeight = 0;       // voxel height; 0 = cell size / 2
  float _minRegionArea = 2;    // square metres: smaller islands are dropped
  float _mergeRegionArea = 20; // square metres: smaller regions merge into neighbours
  float _edgeMaxLength = 12;   // metres
  float _edgeMaxError = 1.3f;  // voxels
  float _detailSampleDistance = 6;  // voxels
  float _detailSampleMaxError = 1;  // voxel heights
  Partition _partition = Partition::Watershed;

  ENG_FIELDS(_agentRadius, _agentHeight, _agentClimb, _agentSlope, _cellSize, _cellHeight, _minRegionArea,
             _mergeRegionArea, _edgeMaxLength, _edgeMaxError, _detailSampleDistance, _detailSampleMaxError, _partition)
};

}  // namespace eng
