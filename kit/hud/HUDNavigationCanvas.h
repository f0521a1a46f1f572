#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace kit {

class HUDNavigationElement;

// The HUD canvas of the on-screen markers: it sits on (or under) a UI canvas and holds the
// marker images in one full-screen container. Hiding its object hides every marker.
class HUDNavigationCanvas : public engine::Behaviour {
  public:
    // Where the marker images go; a stretched "Markers" container is made when unset.
    engine::Ref<engine::Transform> markerRoot;

    // The container, made on first use.
    engine::Transform& Root();
    // A new marker image (with a distance label when the element asks for one) under Root.
    engine::GameObject* CreateMarker(HUDNavigationElement& element);

  protected:
    void Awake() override { Root(); }
};

}  // namespace kit
