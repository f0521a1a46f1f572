/*
 * Keeps a renderer's material slots beside a parallel list of ownership flags. The setters put
 * shared materials in and clear the flags; the mutable accessors copy each slot that is not yet
 * owned and mark it, so later edits stay with this renderer. Enabling and disabling enter the
 * renderer in the engine's GraphicsWorld and take it out again.
 */
#include "engine/graphics/Renderer.h"

#include "engine/graphics/GraphicsWorld.h"
#include "engine/graphics/Visibility.h"

namespace engine {

std::shared_ptr<Material> Renderer::DefaultMaterial() {
    static const auto shared = std::make_shared<Material>("Default-Material");
    return shared;
}

std::shared_ptr<Material> Renderer::sharedMaterial() const {
    return !materials_.empty() && materials_.front() ? materials_.front() : DefaultMaterial();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) {
        materials_.push_back(std::move(material));
        owned_.push_back(false);
    } else {
        materials_.front() = std::move(material);
        owned_.front() = false;
    }
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>>&& materials) {
    materials_ = std::move(materials);
    owned_.assign(materials_.size(), false);
}

void Renderer::SetSharedMaterials(const std::vector<std::shared_ptr<Material>>& materials) {
    // A vector must not be assigned from its own range, so handing sharedMaterials() back in just
    // marks its slots as shared again.
    if (&materials != &materials_)
        materials_.assign(materials.begin(), materials.end());
    owned_.assign(materials_.size(), false);
}

Material& Renderer::material() {
    // Adds a null slot for materials() to fill with a copy of the default, so front() has an
    // element.
    if (materials_.empty())
        SetSharedMaterial(nullptr);
    return *materials().front();
}

std::vector<std::shared_ptr<Material>>& Renderer::materials() {
    for (size_t i = 0; i < materials_.size(); ++i) {
        if (owned_[i])
            continue;
        const std::shared_ptr<Material> source = materials_[i] ? materials_[i] : DefaultMaterial();
        auto copy = std::make_shared<Material>(*source);
        copy->name = source->name + " (Instance)";
        materials_[i] = std::move(copy);
        owned_[i] = true;
    }
    return materials_;
}

bool Renderer::isVisible() const {
    return IsVisible(*this);
}

void Renderer::OnEnable() {
    GraphicsWorld::Of(engine()).Add(*this);
}

void Renderer::OnDisable() {
    GraphicsWorld::Of(engine()).Remove(*this);
}

}  // namespace engine
