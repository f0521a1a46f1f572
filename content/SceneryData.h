#pragma once

#include "engine/math/Math.h"
#include "engine/ui/Color.h"

#include <vector>

namespace kit::data {
class DataNode;
}

namespace citydrive::content {

// ---- scenery.json: the cameras' settings and the ambient pieces of the city -----------------

struct ChaseCameraSettings {  // the helicopter's chase camera
    float distance = 0.0f;
    float angle = 0.0f;  // elevation, degrees
    float up = 0.0f;     // the aim point above the helicopter
    float right = 0.0f;
    bool followPitch = false;
};

struct ViewDistanceSettings {  // metres per kind of scenery, normal and on small devices
    float large = 0.0f, medium = 0.0f, small = 0.0f, smallForCity = 0.0f;
    float lowLarge = 0.0f, lowMedium = 0.0f, lowSmall = 0.0f, lowCameraFar = 0.0f;
};

struct UnderwaterSettings {
    engine::Color color{1.0f};
    int blend = 0;  // 0 multiply, 1 overlay, 2 screen
    float speed = 0.0f;
};

struct RoofPieces {
    int every = 0;          // one building in this many gets a roof piece
    float scale = 1.0f;     // of the roof pieces and flags
    float fanSpeed = 0.0f;  // degrees a second
    int flagEvery = 0;      // one building in this many gets a flag instead
    float flagSway = 0.0f;  // the flag's curve-driven turn, degrees a frame at the curve's peak
    float flagSwayPeriod = 0.0f;  // seconds
};

struct Windmill {
    engine::Vec2 park{0.0f};  // a share of the park's side from its centre, x and z
    float height = 0.0f;
    float speed = 0.0f;  // degrees a second
    float yaw = 0.0f;
};

struct StuntEffectSettings {
    float heightToShow = 0.0f;  // above the ground under the vehicle
    float trailSeconds = 0.0f;  // the smoke stays this long after the last flame
    int confettiSeconds = 0;    // a confetti burst lasts this long
};

struct SceneryData {
    ChaseCameraSettings heliChase;
    ViewDistanceSettings viewDistances;
    UnderwaterSettings underwater;
    RoofPieces roofs;
    std::vector<Windmill> windmills;
    StuntEffectSettings stunts;
};

inline constexpr const char* kSceneryFile = "scenery.json";

SceneryData ReadScenery(const kit::data::DataNode& root);

}  // namespace citydrive::content
