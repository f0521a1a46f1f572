/*
 * Assembles an object with the mesh and renderer that a built-in shape needs to be drawn.
 */
#include "engine/graphics/Primitives.h"

#include "engine/core/Engine.h"
#include "engine/graphics/MeshRenderer.h"

namespace engine {

GameObject* CreatePrimitive(Engine& engine, PrimitiveType type, Transform* parent,
                            std::shared_ptr<Material> material) {
    GameObject* go = engine.CreateGameObject(PrimitiveName(type), parent);
    go->AddComponent<MeshFilter>(Mesh::Primitive(type));
    auto* renderer = go->AddComponent<MeshRenderer>();
    // Without a material the slot list stays empty, and sharedMaterial() answers with
    // DefaultMaterial().
    if (material)
        renderer->SetSharedMaterial(std::move(material));
    return go;
}

}  // namespace engine
