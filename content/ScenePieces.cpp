/*
 * Builds two shared basics, a one-colour material and a box trigger, and hands each back for its
 * caller to adjust or fill.
 */
#include "content/ScenePieces.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Material.h"
#include "engine/physics/BoxCollider.h"

namespace citydrive::content {

using namespace engine;

std::shared_ptr<Material> Look(const char* name, Color color, bool transparent) {
    auto m = std::make_shared<Material>(name);
    m->color = color;
    if (transparent)
        m->blendMode = BlendMode::Transparent;
    return m;
}

GameObject* TriggerVolume(Engine& engine, Transform& parent, std::string name,
                          const std::string& tag, Vec3 centre, Vec3 size) {
    GameObject* volume = engine.CreateGameObject(std::move(name), &parent);
    // With an empty tag the object keeps the tag it was created with.
    if (!tag.empty())
        volume->SetTag(tag);
    volume->SetLayer(kIgnoreRaycastLayer);
    // The object itself is moved, not the box within it, so the volume's own origin is its centre.
    volume->transform().SetLocalPosition(centre);
    auto* box = volume->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetTrigger(true);
    return volume;
}

}  // namespace citydrive::content
