#pragma once

namespace engine {
class Engine;
}

namespace citydrive {

// TEMPORARY: the engine's own demo scene, run by tools/run until the game's scenes exist.
// A few behaviours that show the frame loop, the clocks, tasks, scheduled calls and the store.
void RegisterDemoScene(engine::Engine& engine);

}  // namespace citydrive
