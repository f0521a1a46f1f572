#pragma once

#include "engine/math/Math.h"
#include "engine/ui/Color.h"

#include <memory>
#include <string>

namespace engine {
class Engine;
class GameObject;
class Material;
class Transform;
}  // namespace engine

namespace citydrive::content {

// Small pieces the scene builders share.

// Volumes sit on this layer: they never stop a ground ray or a camera.
inline constexpr int kIgnoreRaycastLayer = 2;

// A plain material of one colour, see-through when asked.
std::shared_ptr<engine::Material> Look(const char* name, engine::Color color,
                                       bool transparent = false);

// An empty trigger box at `centre` (local to `parent`) of `size`, tagged `tag` when one is
// given.
engine::GameObject* TriggerVolume(engine::Engine& engine, engine::Transform& parent,
                                  std::string name, const std::string& tag, engine::Vec3 centre,
                                  engine::Vec3 size);

}  // namespace citydrive::content
