#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/OnScreenStick.h"
#include "engine/ui/UiEvent.h"
#include "engine/ui/UiFactory.h"
#include "kit/character/StickRecenter.h"
#include "kit/character/ThirdPersonController.h"
#include "tests/support/EngineFixture.h"

#include <algorithm>
#include <string>

namespace kit {
namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
namespace math = engine::math;

constexpr double kStep = 0.02;  // one physics step a frame

class CharacterControllerTest : public engine::testing::EngineFixture {
  protected:
    CharacterControllerTest() { Build(); }

    // A fresh world: a wide floor with its top at y = 0 and a character standing on it.
    void Build() {
        engine::Engine::Options options;
        options.clock = clock;
        engine = std::make_unique<engine::Engine>(std::move(options));
        GameObject* ground = Create("Ground");
        ground->transform().SetPosition(Vec3(0, -0.5f, 0));
        ground->AddComponent<engine::BoxCollider>()->SetSize(Vec3(400, 1, 400));
        character = Spawn(Vec3(0));
    }

    ThirdPersonController* Spawn(Vec3 at) {
        GameObject* go = Create("Player");
        go->transform().SetPosition(at);
        animator = go->AddComponent<engine::Animator>();
        auto* c = go->AddComponent<ThirdPersonController>();
        Steps(10);  // settle on the floor
        return c;
    }

    void Steps(int count) { StepFrames(count, kStep); }
    Vec3 Position() const { return character->transform().position(); }
    // Ground speed measured over a second of steady input, after a short run-up.
    float MeasuredSpeed() {
        Steps(25);
        const Vec3 from = Position();
        Steps(50);
        const Vec3 d = Position() - from;
        return glm::length(Vec3(d.x, 0, d.z));
    }

    ThirdPersonController* character = nullptr;
    engine::Animator* animator = nullptr;
    // Stands in for the screens' static panel-appear event: it outlives the engine.
    engine::UiEvent<> panelAppear;
};

TEST_F(CharacterControllerTest, WalksForwardAtItsSpeedOnTheFloorAndStops) {
    EXPECT_TRUE(character->grounded());
    EXPECT_NEAR(Position().y, 0.0f, 0.03f);

    SetAxis("Vertical", 1.0f);
    EXPECT_NEAR(MeasuredSpeed(), character->walkSpeed, 0.05f);
    EXPECT_GT(Position().z, 2.0f);
    EXPECT_NEAR(Position().x, 0.0f, 0.01f);
    EXPECT_NEAR(Position().y, 0.0f, 0.03f);  // walks on the floor, neither sinking nor hopping
    EXPECT_TRUE(character->grounded());
    EXPECT_NEAR(animator->GetFloat("Speed"), character->walkSpeed, 0.05f);
    EXPECT_TRUE(animator->GetBool("Grounded"));

    SetAxis("Vertical", 0.0f);
    Steps(15);
    EXPECT_NEAR(character->speed(), 0.0f, 0.01f);
    const Vec3 stopped = Position();
    Steps(50);  // and stays put: no glide, no creep
    EXPECT_LT(math::Distance(Position(), stopped), 0.01f);
    EXPECT_NEAR(animator->GetFloat("Speed"), 0.0f, 0.01f);
}

TEST_F(CharacterControllerTest, RunsFasterWithTheRunKeyOrTheGamepadShoulder) {
    SetAxis("Vertical", 1.0f);
    const float walk = MeasuredSpeed();
    SetKey("LeftShift", true);
    EXPECT_NEAR(MeasuredSpeed(), character->runSpeed, 0.05f);
    EXPECT_TRUE(character->running());
    SetKey("LeftShift", false);
    EXPECT_NEAR(MeasuredSpeed(), walk, 0.05f);
    SetKey("JoystickButton4", true);
    EXPECT_NEAR(MeasuredSpeed(), character->runSpeed, 0.05f);
    EXPECT_GT(character->runSpeed, walk + 1.0f);
}

TEST_F(CharacterControllerTest, JumpsOnlyFromTheGround) {
    // A jump from the floor reaches the jump height; presses in the air, straight after
    // take-off or at the top, do nothing.
    PressKey("Space");
    Steps(1);
    PressKey("Space");
    float peak = 0.0f;
    for (int i = 0; i < 15; ++i) {
        Steps(1);
        peak = std::max(peak, Position().y);
    }
    EXPECT_FALSE(character->grounded());
    EXPECT_FALSE(animator->GetBool("Grounded"));
    EXPECT_TRUE(animator->GetBool("Jump"));  // the trigger, left set without a controller
    PressKey("Space");
    for (int i = 0; i < 60; ++i) {
        Steps(1);
        peak = std::max(peak, Position().y);
    }
    EXPECT_NEAR(peak, character->jumpHeight, 0.1f);
    EXPECT_TRUE(character->grounded());
    EXPECT_NEAR(Position().y, 0.0f, 0.03f);

    // A press while falling is dropped, not kept for the landing.
    character->body()->SetPosition(Vec3(0, 3, 0));
    Steps(2);
    PressKey("Space");
    Steps(1);
    EXPECT_LT(character->body()->velocity().y, 0.0f);
    Steps(60);
    EXPECT_TRUE(character->grounded());
    Steps(20);
    EXPECT_NEAR(Position().y, 0.0f, 0.03f);
}

TEST_F(CharacterControllerTest, StandsStillOnARampAndWalksUpItAtItsSpeed) {
    // A 15 degree ramp rising towards +Z, its surface through the origin.
    GameObject* ramp = Create("Ramp");
    const engine::Quat tilt = math::Euler(-15.0f, 0.0f, 0.0f);
    ramp->transform().SetPositionAndRotation(tilt * Vec3(0, -0.5f, 0), tilt);
    ramp->AddComponent<engine::BoxCollider>()->SetSize(Vec3(10, 1, 40));
    character->body()->SetPosition(Vec3(0, 0.3f, 0));
    Steps(30);
    ASSERT_TRUE(character->grounded());
    const Vec3 rest = Position();
    Steps(100);
    EXPECT_LT(math::Distance(Position(), rest), 0.02f);  // no creeping downhill

    SetAxis("Vertical", 1.0f);
    Steps(10);
    const Vec3 from = Position();
    Steps(50);
    const Vec3 d = Position() - from;
    EXPECT_NEAR(glm::length(d), character->walkSpeed, 0.1f);  // along the slope
    EXPECT_NEAR(d.y / d.z, std::tan(15.0f * math::kDeg2Rad), 0.02f);
    EXPECT_TRUE(character->grounded());
}

TEST_F(CharacterControllerTest, MovesAndTurnsRelativeToTheCameraHeading) {
    struct Case {
        float cameraYaw;
        Vec2 input;  // horizontal, vertical
        Vec3 expected;
    };
    const float h = std::sqrt(0.5f);
    const Case cases[] = {
        {0.0f, {0, 1}, {0, 0, 1}},    {90.0f, {0, 1}, {1, 0, 0}},    {90.0f, {1, 0}, {0, 0, -1}},
        {180.0f, {0, 1}, {0, 0, -1}}, {45.0f, {0, -1}, {-h, 0, -h}}, {-90.0f, {-1, 0}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "yaw " << c.cameraYaw << " input " << c.input.x << "," << c.input.y);
        Build();
        GameObject* cam = Create("Camera");
        // Pitched down like a follow camera: only the heading may count.
        cam->transform().SetRotation(math::Euler(25.0f, c.cameraYaw, 0.0f));
        character->cameraTransform = &cam->transform();
        SetAxis("Horizontal", c.input.x);
        SetAxis("Vertical", c.input.y);
        const Vec3 from = Position();
        Steps(50);
        const Vec3 moved = math::Normalized(Position() - from);
        EXPECT_NEAR(glm::dot(moved, c.expected), 1.0f, 1e-3f);
        EXPECT_NEAR(glm::dot(character->transform().forward(), c.expected), 1.0f, 1e-3f);
        EXPECT_NEAR(character->transform().up().y, 1.0f, 1e-4f);  // upright throughout
    }
}

TEST_F(CharacterControllerTest, DiesOnceWhenHealthRunsOutAndThenStaysDown) {
    int deaths = 0;
    character->onDeath.AddListener([&] { ++deaths; });
    EXPECT_EQ(character->currentHealth(), 100.0f);
    character->TakeDamage(30.0f);
    character->TakeDamage(-50.0f);  // not a heal in disguise
    EXPECT_EQ(character->currentHealth(), 70.0f);
    character->Heal(50.0f);
    EXPECT_EQ(character->currentHealth(), 100.0f);  // capped at the maximum
    character->TakeDamage(60.0f);
    character->TakeDamage(60.0f);
    EXPECT_EQ(character->currentHealth(), 0.0f);
    EXPECT_TRUE(character->isDead());
    character->TakeDamage(10.0f);
    character->Kill();
    character->Heal(40.0f);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(character->currentHealth(), 0.0f);
    EXPECT_TRUE(animator->GetBool("Dead"));

    // The dead neither walk nor jump.
    SetAxis("Vertical", 1.0f);
    PressKey("Space");
    Steps(30);
    EXPECT_NEAR(glm::length(Position() - Vec3(0)), 0.0f, 0.03f);

    // Killed outright, with health to spare.
    ThirdPersonController* other = Spawn(Vec3(10, 0, 0));
    int otherDeaths = 0;
    other->onDeath.AddListener([&] { ++otherDeaths; });
    other->Kill();
    other->Kill();
    EXPECT_EQ(otherDeaths, 1);
    EXPECT_EQ(other->currentHealth(), 0.0f);
}

TEST_F(CharacterControllerTest, TheOnScreenStickWalksItAndLetsGoWhenTheScreensSay) {
    GameObject* canvas = engine::CreateCanvas(*engine, "Canvas");
    engine::OnScreenStick* stick =
        engine::CreateStick(canvas->transform(), "Joystick", Vec2(-600, -200), 150.0f);
    auto* recenter = stick->gameObject().AddComponent<StickRecenter>();
    recenter->ListenTo(&panelAppear);
    character->joystick = stick;
    const Vec2 centre(960 - 600, 540 - 200);
    auto touch = [&](Vec2 at, bool down) {
        engine->input().SetTouch(0, at, down);
        Steps(1);
    };

    // Half way up: half the walking speed, straight ahead.
    touch(centre + Vec2(0, 75), true);
    EXPECT_FLOAT_EQ(character->moveInput().y, 0.5f);
    EXPECT_NEAR(MeasuredSpeed(), 0.5f * character->walkSpeed, 0.05f);
    EXPECT_NEAR(Position().x, 0.0f, 0.01f);
    // Pushed to the rim: a phone has no run key, a full stick runs.
    touch(centre + Vec2(0, 300), true);
    EXPECT_NEAR(MeasuredSpeed(), character->runSpeed, 0.05f);

    // A panel takes the screen: the stick lets go although the finger stays down.
    panelAppear.Invoke();
    touch(centre + Vec2(0, 250), true);
    EXPECT_EQ(stick->value(), Vec2(0));
    Steps(15);
    EXPECT_NEAR(character->speed(), 0.0f, 0.01f);
    touch(centre, false);

    // Only an enabled hook listens; the screens may still call it directly.
    recenter->SetEnabled(false);
    touch(centre + Vec2(0, 120), true);
    panelAppear.Invoke();
    EXPECT_FLOAT_EQ(stick->vertical(), 0.8f);
    recenter->Recenter();
    EXPECT_EQ(stick->value(), Vec2(0));
    touch(centre, false);
    recenter->SetEnabled(true);
    EXPECT_EQ(panelAppear.listenerCount(), 1u);
}

TEST_F(CharacterControllerTest, TheStickLetsGoOfAnEventWhoseOwnerIsDestroyed) {
    GameObject* canvas = engine::CreateCanvas(*engine, "Canvas");
    engine::OnScreenStick* stick =
        engine::CreateStick(canvas->transform(), "Joystick", Vec2(-600, -200), 150.0f);
    auto* recenter = stick->gameObject().AddComponent<StickRecenter>();
    engine::Button* button = engine::CreateButton(canvas->transform(), "Close", "Close", Vec2(0.0f),
                                                  Vec2(200.0f, 100.0f));
    recenter->ListenTo(&button->onClick, button);
    EXPECT_EQ(recenter->listenedEvent(), &button->onClick);
    EXPECT_EQ(button->onClick.listenerCount(), 1u);

    engine->Destroy(&button->gameObject());
    Steps(1);
    // The event went with its button: nothing of it is touched again.
    EXPECT_EQ(recenter->listenedEvent(), nullptr);
    recenter->SetEnabled(false);
    recenter->SetEnabled(true);
    recenter->ListenTo(&panelAppear);
    EXPECT_EQ(panelAppear.listenerCount(), 1u);
    panelAppear.Invoke();
    EXPECT_EQ(stick->value(), Vec2(0));
}

}  // namespace
}  // namespace kit
