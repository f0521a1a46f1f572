#pragma once

#include "engine/graphics/Mesh.h"

namespace engine {

class Engine;
class GameObject;
class Material;
class Transform;

// A new object named after the shape, with a MeshFilter holding the shared built-in mesh and a
// MeshRenderer (sharing `material` when given). Colliders are the physics' business.
GameObject* CreatePrimitive(Engine& engine, PrimitiveType type, Transform* parent = nullptr,
                            std::shared_ptr<Material> material = nullptr);

}  // namespace engine
