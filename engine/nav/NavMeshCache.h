#pragma once

#include "engine/nav/NavBakeSettings.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavTileSet.h"

#include <cstdint>
#include <filesystem>
#include <optional>

class dtNavMesh;

namespace engine {

// Baked meshes on disk, one file per key. The key hashes the geometry and every setting that
// shapes the bake, so any change to either misses; the file also carries a checksum of its
// tiles, so a damaged file is refused instead of handed to Detour.
class NavMeshCache {
  public:
    static uint64_t Key(const NavGeometry& geometry, const NavBakeSettings& settings);
    // The file for `key` inside `directory`; the name is made from the key alone.
    static std::filesystem::path PathFor(const std::filesystem::path& directory, uint64_t key);

    // Writes to a temporary file renamed over the old one, so a crash never leaves half a
    // file under the real name. False, with a warning, when it cannot be written.
    static bool Save(const std::filesystem::path& file, uint64_t key, const dtNavMesh& mesh);
    // The tiles stored for `key`; empty when the file is missing, belongs to another key or
    // is damaged (the last two are logged).
    static std::optional<NavTileSet> Load(const std::filesystem::path& file, uint64_t key);
};

}  // namespace engine
