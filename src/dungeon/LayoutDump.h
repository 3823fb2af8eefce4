// `keepfall --dump-layout`: generates one level from the shipped generator settings and prints
// the accepted layout as JSON. The dungeon's types must be registered and the content root set.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace LevelGeneration {

// The generator template the game plays with (a LevelPrefabSticher on its root).
inline constexpr const char* kPlayGeneratorTemplate = "dungeon/generator.json";

// Seeds the game stream with `seed`, sets the dungeon level, runs up to `iterations` attempts and
// writes {"seed", "dungeonLevel", "attempts", "result", "resultCounts", "nodes", "corridors"}.
// Returns 0 when a level was generated (also by the fallback), 1 when none could be (the
// generator has logged why).
int DumpLayout(std::ostream& out, uint32_t seed, int level, int iterations,
               const std::string& generatorTemplate = kPlayGeneratorTemplate);

}  // namespace LevelGeneration
