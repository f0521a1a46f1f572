#pragma once

#include "engine/core/Component.h"
#include "engine/graphics/Bounds.h"
#include "engine/graphics/Material.h"

#include <memory>
#include <vector>

namespace engine {

// Something drawn in the world. Its state lives here so a headless run keeps it; the desktop
// presentation draws every active-and-enabled renderer. Subclasses that override OnEnable or
// OnDisable must call these versions.
class Renderer : public Behaviour {
  public:
    // The first material slot, shared with whoever else holds it. Never null: a renderer
    // without one shares the engine's default white material.
    std::shared_ptr<Material> sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>>&& materials);
    // Copied into this renderer's own room: a renderer dressed again and again (a pooled one)
    // allocates nothing once it has held as many slots.
    void SetSharedMaterials(const std::vector<std::shared_ptr<Material>>& materials);

    // This renderer's own material: the shared one is copied on first use, so a change here
    // leaves other renderers alone.
    Material& material();
    // Own copies of every slot, as material() does for the first.
    std::vector<std::shared_ptr<Material>>& materials();

    int sortingOrder = 0;  // sprites and transparent surfaces draw in this order first
    bool castShadows = true;
    bool receiveShadows = true;

    // The world-space box around what is drawn.
    virtual Bounds bounds() const = 0;
    // Inside the view of at least one enabled camera (see Visibility.h).
    bool isVisible() const;

    static std::shared_ptr<Material> DefaultMaterial();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class GraphicsWorld;
    int worldIndex_ = -1;
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> owned_;  // which slots already hold this renderer's own copy
};

}  // namespace engine
