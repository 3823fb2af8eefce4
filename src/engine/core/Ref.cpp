/*
 * Keeps one table that maps each object's slot to its address and generation, without owning the
 * object. Construction and destruction both raise the generation, and Resolve returns the object
 * only when slot and generation match. Freed slots are reused, last freed first.
 */
#include "engine/core/Ref.h"

#include <cstddef>
#include <vector>

namespace eng {
namespace {

struct Entry {
  EngineObject* object = nullptr;
  uint32_t generation = 0;
};

struct Table {
  std::vector<Entry> entries{1};  // slot 0 stays empty
  std::vector<uint32_t> free;
  size_t live = 0;
};

Table& Objects() {
  static Table table;
  return table;
}

}  // namespace

EngineObject::EngineObject() {
  Table& t = Objects();
  uint32_t slot;
  if (!t.free.empty()) {
    slot = t.free.back();
    t.free.pop_back();
  } else {
    slot = static_cast<uint32_t>(t.entries.size());
    t.entries.emplace_back();
  }
  // Taken only after emplace_back, which may move the entries.
  Entry& e = t.entries[slot];
  e.object = this;
  // In slot 1 the first object gets 1, destruction makes it 2 and reuse 3, so id {1, 1} stays
  // null.
  ++e.generation;
  _id = {slot, e.generation};
  ++t.live;
}

EngineObject::~EngineObject() {
  Table& t = Objects();
  Entry& e = t.entries[_id.slot];
  e.object = nullptr;
  ++e.generation;  // stale refs can no longer match, even before the slot is reused
  t.free.push_back(_id.slot);
  --t.live;
}

EngineObject* EngineObject::Resolve(ObjectId id) {
  const Table& t = Objects();
  if (id.slot >= t.entries.size()) return nullptr;
  const Entry& e = t.entries[id.slot];
  return e.generation == id.generation ? e.object : nullptr;
}

size_t EngineObject::LiveCount() { return Objects().live; }

}  // namespace eng
