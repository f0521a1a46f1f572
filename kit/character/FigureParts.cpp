/*
 * Creates one drawn piece of a jointed figure as a child object, so turning a joint's object
 * carries along the pieces built under it.
 */
#include "kit/character/FigureParts.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"

namespace kit {

engine::Transform* AddFigurePart(engine::Engine& engine, const char* name,
                                 engine::Transform& parent, engine::Vec3 at,
                                 std::shared_ptr<const engine::Mesh> mesh,
                                 std::shared_ptr<engine::Material> material) {
    engine::GameObject* part = engine.CreateGameObject(name, &parent);
    // `at` is in the parent's frame, so a scale on an ancestor stretches the offset together with
    // the mesh.
    part->transform().SetLocalPosition(at);
    part->AddComponent<engine::MeshFilter>(std::move(mesh));
    part->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::move(material));
    return &part->transform();
}

}  // namespace kit
