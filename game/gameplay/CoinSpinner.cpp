/*
 * Keeps one shared angle and writes it, offset by each coin's own heading, into the local rotation
 * of those registered coins that are active and within reach of the main camera.
 */
#include "game/gameplay/CoinSpinner.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/math/Math.h"

#include <cmath>

namespace citydrive {

void CoinSpinner::Add(engine::Transform& face, float heading) {
    coins_.push_back({&face, heading});
}

void CoinSpinner::Update() {
    // The wrap keeps the float small over a long run: 359 plus 3 becomes 2.
    angle_ = std::fmod(angle_ + degreesPerSecond * time().deltaTime, 360.0f);
    const engine::Camera* camera = engine::Camera::Main(engine());
    if (!camera)
        return;
    const engine::Vec3 eye = camera->transform().position();
    const float reach2 = reach * reach;
    for (const Coin& coin : coins_) {
        engine::Transform* face = coin.face.Get();
        if (!face || !face->gameObject().activeInHierarchy())
            continue;
        const engine::Vec3 d = face->position() - eye;
        if (glm::dot(d, d) > reach2)
            continue;
        face->SetLocalRotation(engine::math::Euler(90.0f, coin.heading + angle_, 0.0f));
    }
}

}  // namespace citydrive
