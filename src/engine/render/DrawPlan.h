// How a frame's queue turns into draw calls, shared by both backends so that the null backend
// counts exactly what the OpenGL backend issues: opaque mesh items of one mesh, submesh and
// material draw as one instanced call; each geometry batch is one call; each transparent item is
// one call (sorted back to front); overlay quads draw in runs of one texture and clip.
#pragma once

#include "engine/render/Draw2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderQueue.h"

#include <vector>

namespace eng::DrawPlan {

struct MeshGroup {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  int submesh = 0;
  bool mirrored = false;
  std::vector<const MeshItem*> items;
};

// Groups items by mesh, submesh and material, keeping the first-seen order of groups. With
// `castersOnly`, only shadow casters are kept and material is ignored (depth only).
void GroupItems(const std::vector<MeshItem>& items, bool castersOnly, std::vector<MeshGroup>& out);

// Transparent items ordered far to near from the camera position.
void SortBackToFront(const std::vector<MeshItem>& items, const Vec3& cameraPosition, std::vector<const MeshItem*>& out);

struct OverlayRun {
  size_t first = 0, count = 0;
  TextureId texture = 0;
  bool clipped = false;
  float clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;
};
void SplitOverlay(const DrawList2D& overlay, std::vector<OverlayRun>& out);

// True when the queue's sun asks for shadows and the renderer allows them.
bool ShadowsOn(const RenderQueue& queue, bool rendererShadows);

// Buffers for counting, kept by the caller between frames so that counting allocates nothing.
struct Scratch {
  std::vector<MeshGroup> shadowGroups, groups;
  std::vector<OverlayRun> runs;
};

// The statistics of a frame as the OpenGL backend would draw it.
void CountScene(const RenderQueue& queue, bool rendererShadows, FrameStats& stats, Scratch& scratch);
void CountOverlay(const DrawList2D& overlay, FrameStats& stats, Scratch& scratch);

}  // namespace eng::DrawPlan
