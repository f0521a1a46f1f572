#pragma once

#include "content/city/CityLayout.h"
#include "engine/core/Object.h"

namespace engine {
class Engine;
class GameObject;
class Transform;
}  // namespace engine

namespace kit {
class CarCamera;
}

namespace citydrive {
class GameManager;
class UiManagerObject_ZQ;
}  // namespace citydrive

namespace citydrive::content {

// The open world's garage and the phone's vehicle orders (garage.json, phone.json):
// - "DefaultCarPosition", where cars taken out of the garage and vehicles ordered from the
//   phone appear, ahead of a kerb spot beside the start;
// - "GarageAllThings", a closed, lit room with a turntable far outside the city, holding the
//   display cars and the garage's orbit camera (hidden until the garage opens);
// - the garage screen "CarSelection" and the garage button "GarageBtn" (on the on-foot
//   controls) on the gameplay canvas, and the "GarageHandler" that runs them;
// - the game manager's phone lists (templates built when ordered, a shadow per car) and one
//   order button per vehicle in each section of the phone.
struct GarageObjects {
    engine::Ref<engine::GameObject> handler;
    engine::Ref<engine::Transform> defaultCarPosition;
};

GarageObjects BuildGarageAndOrders(engine::Engine& engine, const CityLayout& city,
                                   GameManager& manager, UiManagerObject_ZQ& screens,
                                   engine::Transform& canvas, kit::CarCamera& carCamera);

}  // namespace citydrive::content
