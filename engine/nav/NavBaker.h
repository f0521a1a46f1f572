#pragma once

#include "engine/nav/NavBakeProgress.h"
#include "engine/nav/NavBakeSettings.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavTileSet.h"

#include <optional>

namespace engine {

// Turns geometry into Detour tiles with Recast. The grid is cut into square tiles that are
// baked independently on worker threads (each tile sees a border of its neighbours' cells, so
// the tiles meet seamlessly); only the caller's thread touches anything else.
class NavBaker {
  public:
    // Empty, with an error line, when the settings are unusable or a tile fails; empty, with an
    // information line, when `progress` was cancelled (no tile is started after that). Geometry
    // with nothing walkable gives a set with no tiles. `progress` counts the tiles as they bake.
    static std::optional<NavTileSet> Bake(const NavGeometry& geometry,
                                          const NavBakeSettings& settings,
                                          NavBakeProgress* progress = nullptr);
    // The workers a bake of `tileCount` tiles would use.
    static int WorkerCount(const NavBakeSettings& settings, int tileCount);
};

}  // namespace engine
