/*
 * Ties a marker's lifetime to its world object: enabling registers it, disabling unregisters and
 * hides it, and destroying it removes the image. HUDNavigationSystem creates the image and writes
 * the private results.
 */
#include "kit/hud/HUDNavigationElement.h"

#include "engine/core/Engine.h"
#include "kit/hud/HUDNavigationRegistry.h"

namespace kit {

engine::Vec3 HUDNavigationElement::worldPoint() const {
    return transform().position() + offset;
}

engine::GameObject* HUDNavigationElement::marker() const {
    return marker_.Get();
}

void HUDNavigationElement::OnEnable() {
    HUDNavigationRegistry::Of(engine()).Add(*this);
}

void HUDNavigationElement::OnDisable() {
    // FindSystem is used so that disabling doesn't create a registry just to leave it.
    if (auto* registry = engine().FindSystem<HUDNavigationRegistry>())
        registry->Remove(*this);
    Hide();
}

void HUDNavigationElement::OnDestroy() {
    // The image lives on the HUD canvas, not under this object, so it goes by hand.
    if (engine::GameObject* image = marker_.Get())
        engine().Destroy(image);
    marker_.Reset();
    label_.Reset();
}

// The image is kept inactive for reuse.
void HUDNavigationElement::Hide() {
    onScreen_ = false;
    if (engine::GameObject* image = marker_.Get())
        if (image->activeSelf())
            image->SetActive(false);
}

}  // namespace kit
