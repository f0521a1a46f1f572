#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "engine/ui/Color.h"

#include <string>

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace kit {

// An on-screen marker for a world object (a vehicle, a mission target). The HUD navigation
// system projects it through the player camera every frame and shows it as an image on the
// HUD canvas; it is hidden while the point is behind the camera, off screen or too far.
class HUDNavigationElement : public engine::Behaviour {
  public:
    std::string icon;  // sprite of the marker image
    engine::Color color{1.0f, 0.8f, 0.15f, 1.0f};
    engine::Vec2 size{48.0f, 48.0f};        // canvas units
    engine::Vec3 offset{0.0f, 2.5f, 0.0f};  // from the object's origin, in world axes
    float maxDistance = 0.0f;               // metres from the player; 0 shows it at any range
    bool showDistance = false;              // a "123 m" label under the icon

    // The world point the marker stands for.
    engine::Vec3 worldPoint() const;
    // What the last HUD update found: shown or not, where (screen pixels from the
    // bottom-left) and how far from the player.
    bool onScreen() const { return onScreen_; }
    engine::Vec2 screenPosition() const { return screenPosition_; }
    float distance() const { return distance_; }
    // The marker's image object on the HUD canvas, once it has been shown.
    engine::GameObject* marker() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class HUDNavigationSystem;
    void Hide();

    engine::Ref<engine::GameObject> marker_;
    engine::Ref<engine::Text> label_;
    bool onScreen_ = false;
    engine::Vec2 screenPosition_{0.0f};
    float distance_ = 0.0f;
};

}  // namespace kit
