/*
 * Flies a physics helicopter with simulated keys and axes and checks how the body moves, along
 * with its rotors and its engine sound. The fixture builds the body, two rotor children and the
 * controller, and a driver turns the keys into flight inputs. Tests hold or release a key, run a
 * number of fixed steps, and then compare height, tilt, heading or velocity within tolerances.
 * Because the motion comes out of the physics, a test lets it settle before it measures a hover.
 */
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "kit/driving/PlayerDriver.h"
#include "kit/helicopter/HeliController.h"
#include "kit/helicopter/RotorController.h"
#include "tests/support/EngineFixture.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace kit {
namespace {

using engine::Vec3;
namespace math = engine::math;
constexpr double kStep = 0.02;
constexpr float kRestHeight = 0.6f;  // the body's origin above the ground when it stands

class HelicopterFlight : public engine::testing::EngineFixture {
  protected:
    void SetUp() override {
        Create("Driver")->AddComponent<PlayerDriver>();  // the keys fly it
        engine::GameObject* ground = Create("Ground");
        ground->transform().SetPosition(Vec3(0, -0.5f, 0));
        ground->AddComponent<engine::BoxCollider>()->SetSize(Vec3(400, 1, 400));

        heli = Create("Heli");
        // It starts at rest: the ground's top is at y = 0 and half of the 1.2 high box is 0.6.
        heli->transform().SetPosition(Vec3(0, kRestHeight, 0));
        body = heli->AddComponent<engine::Rigidbody>();
        body->SetMass(1200.0f);
        heli->AddComponent<engine::BoxCollider>()->SetSize(Vec3(2, 1.2f, 5));
        engine::GameObject* main = Create("MainRotor", &heli->transform());
        main->transform().SetLocalPosition(Vec3(0, 1, 0));
        mainRotor = main->AddComponent<RotorController>();
        engine::GameObject* tail = Create("TailRotor", &heli->transform());
        tail->transform().SetLocalPosition(Vec3(0.3f, 0.5f, -3));
        tailRotor = tail->AddComponent<RotorController>();
        // The tail rotor turns about its sideways axis, while the main rotor keeps the default
        // one; the rotor test reads `axis`, so it works for both.
        tailRotor->axis = Vec3(1, 0, 0);
        controller = heli->AddComponent<HeliController>();
        controller->groundCheckDistance = 1.0f;
    }
    void Steps(int count) { StepFrames(count, kStep); }
    // Rounds rather than truncates, because a quotient that lands just under a whole number would
    // lose a step; 1.5 seconds is 75 steps.
    void Seconds(double seconds) { Steps(int(std::lround(seconds / kStep))); }
    float Height() const { return heli->transform().position().y; }
    // The angle between the body's up and the world's up, so pitch and roll both count and heading
    // does not.
    float Tilt() const { return math::Angle(heli->transform().up(), math::kUp); }
    // Degrees from +Z towards +X, so a right turn raises the value. It jumps from 180 to -180, so
    // differences have to go through DeltaAngle.
    float Heading() const {
        const Vec3 f = heli->transform().forward();
        return std::atan2(f.x, f.z) * math::kRad2Deg;
    }
    // Brings the helicopter into the air for tests that need room to move. The wait after the key
    // is released matters: without it they would start with upward speed left over.
    void Climb(double seconds) {
        SetKey("Space", true);
        Seconds(seconds);
        SetKey("Space", false);
        Seconds(3.0);  // let the climb die out
    }

    engine::GameObject* heli = nullptr;
    engine::Rigidbody* body = nullptr;
    RotorController* mainRotor = nullptr;
    RotorController* tailRotor = nullptr;
    HeliController* controller = nullptr;
};

TEST_F(HelicopterFlight, RisesWithLiftThenHoversLevelWhereItIs) {
    Seconds(1.0);
    EXPECT_NEAR(Height(), kRestHeight, 0.05f) << "idling on the ground it stays there";

    SetKey("Space", true);
    Seconds(3.0);
    EXPECT_GT(Height(), 12.0f);
    // After three seconds the climb must have levelled off at the configured speed rather than
    // still be gaining.
    EXPECT_NEAR(body->velocity().y, controller->climbSpeed, 0.5f);
    SetKey("Space", false);
    Seconds(3.0);

    // The hover is judged by drift over the next five seconds, with height and horizontal movement
    // checked apart, so it does not matter where the climb ended.
    const Vec3 hover = heli->transform().position();
    Seconds(5.0);
    const Vec3 now = heli->transform().position();
    EXPECT_NEAR(now.y, hover.y, 0.2f);
    EXPECT_LT(glm::length(Vec3(now.x - hover.x, 0, now.z - hover.z)), 0.2f);
    EXPECT_LT(glm::length(body->velocity()), 0.1f);
    EXPECT_LT(Tilt(), 1.0f);

    // Down with LeftShift, as the script's "come down" does.
    SetKey("LeftShift", true);
    Seconds(1.5);
    EXPECT_NEAR(body->velocity().y, -controller->climbSpeed, 0.5f);
    EXPECT_LT(Height(), hover.y - 5.0f);
}

TEST_F(HelicopterFlight, YawsWithKeysOrTheHorizontalAxisAndStopsTurningWhenLetGo) {
    Climb(2.0);
    struct Case {
        const char* key;  // held, or null for the axis
        float axis;       // "Horizontal" when no key
        float direction;  // +1 turns right (clockwise from above)
    };
    const Case cases[] = {
        {"E", 0.0f, 1.0f}, {"Q", 0.0f, -1.0f}, {nullptr, 1.0f, 1.0f}, {nullptr, -1.0f, -1.0f}};
    // The cases run one after another in the same flight, so each compares against its own
    // starting heading and height.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key ? c.key : "Horizontal axis");
        const float before = Heading();
        const float height = Height();
        if (c.key)
            SetKey(c.key, true);
        else
            SetAxis("Horizontal", c.axis);
        Seconds(1.0);
        // Takes the shorter way round: from 170 to -140 is a turn of +50, not -310.
        const float turned = math::DeltaAngle(before, Heading());
        // Multiplying by the direction lets one pair of bounds serve both ways: a left turn of -50
        // times -1 is 50, inside 35 to 65.
        EXPECT_GT(turned * c.direction, 35.0f);
        EXPECT_LT(turned * c.direction, 65.0f);
        if (c.key)
            SetKey(c.key, false);
        else
            SetAxis("Horizontal", 0.0f);
        Seconds(2.0);
        // Measured only after two seconds without input, so the slowing down itself is not counted
        // as turning.
        const float settled = Heading();
        Seconds(1.0);
        EXPECT_NEAR(math::DeltaAngle(settled, Heading()), 0.0f, 1.0f) << "the turn has stopped";
        EXPECT_NEAR(Height(), height, 0.5f);
        EXPECT_LT(Tilt(), 1.0f);
    }
}

TEST_F(HelicopterFlight, FliesForwardNoseDownAndBrakesToAHoverWhenLetGo) {
    Climb(2.0);
    const Vec3 start = heli->transform().position();
    SetAxis("Vertical", 1.0f);
    Seconds(2.0);
    EXPECT_GT(Tilt(), 10.0f);
    // Tilt alone would also pass for a lean to the side or backwards. A dot product of 0.15 with
    // straight down means the nose points at least about 8.6 degrees below the horizon.
    EXPECT_GT(glm::dot(heli->transform().forward(), -math::kUp), 0.15f) << "nose down";
    Seconds(3.0);
    const Vec3 moved = heli->transform().position() - start;
    EXPECT_GT(moved.z, 30.0f);
    EXPECT_NEAR(moved.x, 0.0f, 0.5f);
    // Height must hold within a unit although the tilted body is being driven forward.
    EXPECT_NEAR(moved.y, 0.0f, 1.0f);

    // Letting go must brake actively: speed and tilt both have to be nearly gone after six
    // seconds, not just decreasing.
    SetAxis("Vertical", 0.0f);
    Seconds(6.0);
    EXPECT_LT(glm::length(body->velocity()), 0.5f);
    EXPECT_LT(Tilt(), 2.0f);
}

TEST_F(HelicopterFlight, WithTheEngineOffItComesDownGentlyAndSettlesEvenWhenDisabled) {
    Climb(3.5);
    ASSERT_GT(Height(), 18.0f);

    // The order the game leaves in: engine off, then the controller disabled.
    controller->HeliEngineOff();
    // The descent has to carry on without the controller being enabled, which is why `settling` is
    // checked right after this call.
    controller->SetEnabled(false);
    EXPECT_FALSE(controller->engineOn());
    EXPECT_TRUE(controller->settling());
    SetKey("Space", true);  // nobody is flying it any more
    float fastest = 0.0f;
    // At most 750 steps of 0.02, or 15 seconds. If it never settles, the loop still ends and the
    // check below it fails.
    for (int i = 0; i < 750 && controller->settling(); ++i) {
        Steps(1);
        // The vertical speed is negated so that falling counts as positive; starting from 0 leaves
        // out any upward motion.
        fastest = std::max(fastest, -body->velocity().y);
    }
    EXPECT_FALSE(controller->settling());
    EXPECT_LT(fastest, controller->settleSpeed + 0.5f);
    EXPECT_NEAR(Height(), kRestHeight, 0.05f);
    EXPECT_LT(Tilt(), 1.0f);
    Seconds(2.0);
    EXPECT_NEAR(Height(), kRestHeight, 0.05f);
    EXPECT_LT(glm::length(body->velocity()), 0.05f);

    // Getting back in starts the engine again.
    controller->SetEnabled(true);
    EXPECT_TRUE(controller->engineOn());
    // Space has been held since before the descent, so the helicopter climbs as soon as it is
    // enabled again, with no new key press.
    Seconds(2.0);
    EXPECT_GT(Height(), 5.0f);
}

TEST_F(HelicopterFlight, RotorsSpinOnlyWhileEnabled) {
    struct Case {
        const char* name;
        RotorController* rotor;
    };
    for (const Case& c : {Case{"main", mainRotor}, Case{"tail", tailRotor}}) {
        SCOPED_TRACE(c.name);
        engine::Transform& t = c.rotor->transform();
        // The tail rotor's turn comes second, after it has already been spinning through the main
        // rotor's pass, so for it this also checks that disabling drops the speed it had gained.
        c.rotor->SetEnabled(false);
        const engine::Quat still = t.localRotation();
        Seconds(0.5);
        EXPECT_FLOAT_EQ(c.rotor->speed(), 0.0f);
        EXPECT_LT(math::Angle(still, t.localRotation()), 1e-3f);

        c.rotor->SetEnabled(true);
        Seconds(1.0);  // half way up to full speed
        // Half of full speed after one second, within 5 percent of the maximum; this holds only if
        // the spin-up starts again from zero.
        EXPECT_NEAR(c.rotor->speed(), c.rotor->maxSpeed / 2.0f, c.rotor->maxSpeed * 0.05f);
        const engine::Quat spinning = t.localRotation();
        StepFrame(kStep);
        // A single step of 0.02 seconds must already turn the rotor visibly.
        EXPECT_GT(math::Angle(spinning, t.localRotation()), 5.0f);
        // About its own axis only.
        EXPECT_LT(math::Angle(t.localRotation() * c.rotor->axis, c.rotor->axis), 1e-2f);
    }
}

TEST_F(HelicopterFlight, TheEngineSoundItMakesStaysOffUntilSwitchedOn) {
    // The fixture adds no AudioSource, so the one found here was provided by the controller.
    engine::AudioSource* sound = controller->engineSound.Get();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->clip(), nullptr) << "the owner gives it its clip";
    // Handing over a clip must not start the sound; only SetEngineSound does that below.
    sound->SetClip(engine::MakeClip("Rotor", 1, 100, std::vector<float>(100, 0.1f)));
    EXPECT_FALSE(sound->enabled());
    EXPECT_FALSE(sound->isPlaying());
    controller->SetEngineSound(true);
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_TRUE(sound->loop);
    controller->SetEngineSound(false);
    EXPECT_FALSE(sound->isPlaying());
}

}  // namespace
}  // namespace kit
