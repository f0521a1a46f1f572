#pragma once

#include "engine/core/Object.h"
#include "engine/timeline/Timeline.h"

#include <string_view>
#include <vector>

namespace engine {
class Button;
class Engine;
class GameObject;
class PlayableDirector;
class Transform;
}  // namespace engine

namespace kit::data {
class DataNode;
}

namespace citydrive {
class WildAngle;
}

namespace citydrive::content {

inline constexpr const char* kTimelinesFile = "timelines.json";
// The open world's intro flight over the city.
inline constexpr std::string_view kIntroTimeline = "intro";

// The names an activation clip of timelines.json may switch: the gameplay scenes bind them
// to their objects (the play controls' canvas, the minimap canvas, the HUD marker canvas, the
// mission portals' banner canvas).
inline constexpr std::string_view kGameplayCanvasBinding = "gameplayCanvas";
inline constexpr std::string_view kMinimapBinding = "minimap";
inline constexpr std::string_view kHudNavigationBinding = "hudNavigation";
inline constexpr std::string_view kPortalBannersBinding = "portalBanners";

// Where the lap missions' finishing-shot camera stands: in the finish's frame (+z along the
// way through it, +x to its right), with its field of view. Behind the line and above the
// road, it watches the car cross and speed away down the road, clear of the buildings.
struct FinishingShotTuning {
    engine::Vec3 offset{3.0f, 5.5f, -11.0f};
    float fieldOfView = 50.0f;
};

// The "finishingShot" object of timelines.json.
FinishingShotTuning ReadFinishingShot(const kit::data::DataNode& root);

// The cut-scenes of timelines.json, checked: unique names, camera keys in time order within
// the duration, clips that run forwards within it, known bindings.
std::vector<engine::TimelineAsset> ReadTimelines(const kit::data::DataNode& root);

// One cut-scene's objects: the timeline object (inactive, as the open-world set-up expects:
// it shows it and then plays the director), with the director, its camera (drawn over every
// other while the timeline plays), its full-screen cover, caption and skip button.
struct CutScene {
    engine::Ref<engine::GameObject> timeline;
    engine::Ref<engine::PlayableDirector> director;
    engine::Ref<engine::Button> skipButton;  // skips the director; a set-up may add its own
};

struct CutSceneBindings {
    engine::GameObject* gameplayCanvas = nullptr;
    engine::GameObject* minimap = nullptr;
    engine::GameObject* hudNavigation = nullptr;
    engine::GameObject* portalBanners = nullptr;
};

// Builds the cut-scene that plays the content's timeline `name` (every timeline of the
// content is also put in the engine's TimelineLibrary). Throws std::invalid_argument for a
// name the content does not have.
CutScene BuildCutScene(engine::Engine& engine, std::string_view name,
                       const CutSceneBindings& bindings);

// Makes a lap mission's finish volume (an object with a trigger collider) end the mission with
// the finishing shot: its camera ("FinishingShotCamera", a child of the volume, placed by the
// content's finishing-shot tuning, drawn over the play cameras and kept on the player's vehicle)
// and the WildAngle that runs it.
WildAngle* AddFinishingShot(engine::Engine& engine, engine::GameObject& finish);

}  // namespace citydrive::content
