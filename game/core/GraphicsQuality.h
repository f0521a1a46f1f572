#pragma once

namespace engine {
class Engine;
}

namespace citydrive {

// The settings' graphics quality as saved in "Quality" (0 high, 1 medium, 2 low) and the
// engine quality level each one applies (6, 3, 0). Out-of-range saved values wrap the way the
// settings panel wraps them: below 0 is low, 3 or more is high.
int WrapSavedQuality(int saved);
int EngineQualityLevelFor(int savedQuality);

// Applies the saved quality to the engine, as the game does at start.
void ApplySavedQuality(engine::Engine& engine);

}  // namespace citydrive
