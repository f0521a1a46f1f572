/*
 * Checks that CoinSpinner turns registered coin faces near the main camera by game time, leaves
 * distant ones untouched and carries on when a face is destroyed. The camera stays at the origin,
 * so a coin's z is roughly its distance.
 */
#include "game/gameplay/CoinSpinner.h"

#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "tests/support/EngineFixture.h"

#include <cmath>

namespace citydrive {
namespace {

using engine::Vec3;

class CoinSpinnerTest : public engine::testing::EngineFixture {
  protected:
    engine::Transform& Coin(Vec3 at) {
        engine::GameObject* coin = Create("Coin");
        coin->transform().SetPosition(at);
        engine::GameObject* face = Create("Face", &coin->transform());
        // Tipping the face by 90 degrees lays its up axis level, so a turn about the upright
        // swings that axis round; the yaw of 30 is also passed to Add.
        face->transform().SetLocalEulerAngles(Vec3(90.0f, 30.0f, 0.0f));
        spinner->Add(face->transform(), 30.0f);
        return face->transform();
    }
    void SetUp() override {
        engine::GameObject* eye = Create("Camera");
        eye->SetTag(engine::Camera::kMainCameraTag);
        eye->AddComponent<engine::Camera>();
        spinner = Create("Pickups")->AddComponent<CoinSpinner>();
    }
    CoinSpinner* spinner = nullptr;
};

TEST_F(CoinSpinnerTest, NearCoinsTurnAboutTheUprightInGameTimeAndFarOnesAreLeft) {
    engine::Transform& near = Coin(Vec3(0.0f, 1.0f, 20.0f));
    engine::Transform& far = Coin(Vec3(0.0f, 1.0f, 500.0f));
    const engine::Quat farStart = far.localRotation();
    const Vec3 axle = near.up();
    RunFor(0.5);
    // Half a second at 180 degrees a second: a quarter turn about the upright, still
    // standing on its edge.
    EXPECT_NEAR(axle.y, 0.0f, 1e-4f);
    EXPECT_NEAR(near.up().y, 0.0f, 1e-4f);
    // A quarter turn makes the dot product zero; 0.06 allows about 3.4 degrees, or 0.019 s of
    // turning.
    EXPECT_NEAR(glm::dot(near.up(), axle), 0.0f, 0.06f);
    EXPECT_EQ(far.localRotation(), farStart);

    // Stopped with the game clock.
    engine->SetTimeScale(0.0f);
    const float stopped = spinner->angle();
    RunFor(1.0);
    EXPECT_FLOAT_EQ(spinner->angle(), stopped);
}

TEST_F(CoinSpinnerTest, APickedUpCoinIsLetGoWithoutHarm) {
    engine::Transform& face = Coin(Vec3(0.0f, 1.0f, 10.0f));
    // Destroying the parent takes the face with it, so `face` must not be used afterwards.
    engine->Destroy(&face.gameObject().transform().parent()->gameObject());
    RunFor(0.2);
    // The entry still counts after its face has gone.
    EXPECT_EQ(spinner->count(), 1u);
}

}  // namespace
}  // namespace citydrive
