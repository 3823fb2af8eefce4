/*
 * Turns the queued meshes and overlay quads into groups, sorted lists and runs that each stand for
 * one draw call, and counts those calls without touching a graphics API. CountScene and
 * CountOverlay call the same grouping functions that a drawing backend uses, with the caller's
 * scratch buffers. Groups and sorted lists hold plain pointers into the queue's items, so they are
 * good only while that queue stays unchanged.
 */
#include "engine/render/DrawPlan.h"

#include "engine/render/Mesh.h"

#include <algorithm>

namespace eng::DrawPlan {

void GroupItems(const std::vector<MeshItem>& items, bool castersOnly, std::vector<MeshGroup>& out) {
  // The groups of the last call are refilled in place, so that their item lists keep their room.
  size_t used = 0;
  for (const MeshItem& item : items) {
    // Items without a mesh are dropped here, so users of the groups may dereference `mesh`
    // unchecked.
    if (!item.mesh) continue;
    if (castersOnly && !item.castShadows) continue;
    // A null material lets casters of different materials share a group: three red and two blue
    // crates of one mesh make two colour groups but one shadow group.
    const Material* material = castersOnly ? nullptr : item.material.get();
    // Only the first `used` groups belong to this call; those behind are leftovers and must not be
    // matched.
    const auto end = out.begin() + static_cast<ptrdiff_t>(used);
    auto it = std::find_if(out.begin(), end, [&](const MeshGroup& g) {
      return g.mesh == item.mesh.get() && g.submesh == item.submesh && g.material == material && g.mirrored == item.mirrored;
    });
    if (it == end) {
      if (used == out.size()) out.emplace_back();
      it = out.begin() + static_cast<ptrdiff_t>(used++);
      it->mesh = item.mesh.get();
      it->material = material;
      it->submesh = item.submesh;
      it->mirrored = item.mirrored;
      it->items.clear();
    }
    it->items.push_back(&item);
  }
  // Drops leftover groups, whose pointers may refer to an earlier queue.
  out.resize(used);
}

void SortBackToFront(const std::vector<MeshItem>& items, const Vec3& cameraPosition, std::vector<const MeshItem*>& out) {
  out.clear();
  for (const MeshItem& item : items)
    if (item.mesh) out.push_back(&item);
  // Column 3 of the model matrix is the item's position. Squared distance orders the same as
  // distance and saves the root.
  auto depth = [&](const MeshItem* i) { return Math::SqrMagnitude(Vec3(i->model[3]) - cameraPosition); };
  // The stable sort keeps queue order at equal depth, so such items do not swap places between
  // frames.
  std::stable_sort(out.begin(), out.end(), [&](const MeshItem* a, const MeshItem* b) { return depth(a) > depth(b); });
}

// Only neighbouring quads merge, because list order is drawing order: textures A, A, B, A give
// three runs.
void SplitOverlay(const DrawList2D& overlay, std::vector<OverlayRun>& out) {
  out.clear();
  for (size_t i = 0; i < overlay.quads.size(); ++i) {
    const Quad2D& q = overlay.quads[i];
    const bool clipped = q.clipX1 > q.clipX0 && q.clipY1 > q.clipY0;
    if (!out.empty()) {
      OverlayRun& last = out.back();
      // Two unclipped quads match whatever their clip fields hold.
      const bool sameClip = last.clipped == clipped &&
                            (!clipped || (last.clipX0 == q.clipX0 && last.clipY0 == q.clipY0 && last.clipX1 == q.clipX1 &&
                                          last.clipY1 == q.clipY1));
      if (last.texture == q.texture && sameClip) {
        ++last.count;
        continue;
      }
    }
    OverlayRun run;
    run.first = i;
    run.count = 1;
    run.texture = q.texture;
    run.clipped = clipped;
    if (clipped) {
      run.clipX0 = q.clipX0;
      run.clipY0 = q.clipY0;
      run.clipX1 = q.clipX1;
      run.clipY1 = q.clipY1;
    }
    out.push_back(run);
  }
}

bool ShadowsOn(const RenderQueue& queue, bool rendererShadows) {
  return rendererShadows && queue.sun.present && queue.sun.shadows;
}

// Adds to `stats`, so the caller has to reset them for each frame. Shadows are counted once, since
// one shadow map serves the whole frame, while the rest is counted again for each camera.
void CountScene(const RenderQueue& queue, bool rendererShadows, FrameStats& stats, Scratch& scratch) {
  if (queue.cameras.empty()) return;
  if (ShadowsOn(queue, rendererShadows)) {
    GroupItems(queue.opaque, true, scratch.shadowGroups);
    stats.shadowDrawCalls += static_cast<int>(scratch.shadowGroups.size());
    stats.drawCalls += static_cast<int>(scratch.shadowGroups.size());
  }
  std::vector<MeshGroup>& groups = scratch.groups;
  for (size_t c = 0; c < queue.cameras.size(); ++c) {
    GroupItems(queue.opaque, false, groups);
    stats.drawCalls += static_cast<int>(groups.size());
    for (const MeshGroup& g : groups) stats.triangles += static_cast<int>(g.items.size()) * g.mesh->TriangleCount(g.submesh);
    stats.meshItems += static_cast<int>(queue.opaque.size());
    for (const GeometryBatch& b : queue.batches) {
      if (b.indices.empty()) continue;
      ++stats.drawCalls;
      stats.triangles += static_cast<int>(b.indices.size() / 3);
      if (b.kind == BatchKind::Decals) {
        ++stats.decalDrawCalls;
        stats.decals += b.primitives;
      } else if (b.kind == BatchKind::Particles) {
        stats.particles += b.primitives;
      }
    }
    for (const MeshItem& item : queue.transparent) {
      if (!item.mesh) continue;
      ++stats.drawCalls;
      ++stats.meshItems;
      stats.triangles += item.mesh->TriangleCount(item.submesh);
    }
  }
}

void CountOverlay(const DrawList2D& overlay, FrameStats& stats, Scratch& scratch) {
  std::vector<OverlayRun>& runs = scratch.runs;
  SplitOverlay(overlay, runs);
  // The overlay's own figures are set, not added; only the frame's total of draw calls
  // accumulates.
  stats.overlayQuads = static_cast<int>(overlay.quads.size());
  stats.overlayDrawCalls = static_cast<int>(runs.size());
  stats.drawCalls += stats.overlayDrawCalls;
}

}  // namespace eng::DrawPlan
