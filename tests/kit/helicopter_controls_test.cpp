/*
 * Presses on-screen widgets with simulated touches and checks which values arrive in a
 * helicopter's inputs, and that a physics body really flies on them. The fixture stands one
 * helicopter on a ground slab and wires two hold buttons and a stick into a panel, which the
 * driver is given as a source of input. A test touches a widget, steps a frame so that the value
 * can travel from panel to helicopter, and then reads `controls`.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/OnScreenStick.h"
#include "kit/driving/PlayerDriver.h"
#include "kit/helicopter/HeliController.h"
#include "kit/helicopter/HeliControls.h"
#include "tests/ui/UiTestScene.h"

#include <string>

namespace kit {
namespace {

using engine::Vec2;
using engine::Vec3;

class HeliControlsTest : public engine::testing::UiFixture {
  protected:
    HeliControlsTest() {
        engine::GameObject* ground = Create("Ground");
        ground->transform().SetPosition(Vec3(0, -0.5f, 0));
        // The slab is 1 high and centred at y = -0.5, so its top lies at y = 0; the helicopter's
        // 1.2 high box, centred at 0.6, then just stands on it.
        ground->AddComponent<engine::BoxCollider>()->SetSize(Vec3(400, 1, 400));
        heli = Helicopter("Heli", Vec3(0, 0.6f, 0));

        panel = engine::CreateContainer(root(), "HeliCanvas");
        controls = panel->AddComponent<HeliControls>();
        engine::Transform& t = panel->transform();
        controls->upButton = engine::CreateHoldButton(t, "Up", "UP", {800, 0});
        controls->downButton = engine::CreateHoldButton(t, "Down", "DOWN", {800, -300});
        controls->stick = engine::CreateStick(t, "Stick", {-700, -300}, 150.0f);
        driver = engine::CreateContainer(root(), "Driver")->AddComponent<PlayerDriver>();
        driver->AddSources(*panel);
        StepFrame();
    }

    HeliController* Helicopter(const std::string& name, Vec3 at) {
        engine::GameObject* go = Create(name);
        go->transform().SetPosition(at);
        go->AddComponent<engine::Rigidbody>()->SetMass(1200.0f);
        go->AddComponent<engine::BoxCollider>()->SetSize(Vec3(2, 1.2f, 5));
        auto* controller = go->AddComponent<HeliController>();
        controller->groundCheckDistance = 1.0f;
        return controller;
    }
    // Gives the point a touch must hit to land in the middle of a widget.
    static Vec2 At(engine::Component* widget) {
        return widget->GetComponent<engine::RectTransform>()->ScreenRect().center();
    }
    // Packs the three inputs into one vector so that a case compares them at once: x is lift, y is
    // forward, z is turn.
    static Vec3 Inputs(const HeliController& h) {
        return Vec3(h.controls.lift, h.controls.forward, h.controls.turn);
    }

    engine::GameObject* panel = nullptr;
    HeliControls* controls = nullptr;
    HeliController* heli = nullptr;
    PlayerDriver* driver = nullptr;
};

TEST_F(HeliControlsTest, ButtonsAndStickBecomeTheHelicoptersInputs) {
    struct Case {
        const char* name;
        bool up, down;
        Vec2 push;  // stick offset in canvas units (the range is 150)
        Vec3 expected;
    };
    // The expected values are the push divided by the range: 75 / 150 gives 0.5 on each axis. The
    // diagonal (-150, -150) is about 212 long, beyond the range, so it is cut back to length 1,
    // which leaves -0.7071 per axis and not -1.
    const Case cases[] = {
        {"nothing", false, false, {0, 0}, {0, 0, 0}},
        {"up", true, false, {0, 0}, {1, 0, 0}},
        {"down", false, true, {0, 0}, {-1, 0, 0}},
        {"both cancel", true, true, {0, 0}, {0, 0, 0}},
        {"stick forward and right", false, false, {75, 75}, {0, 0.5f, 0.5f}},
        {"stick back and left, climbing", true, false, {-150, -150}, {1, -0.7071f, -0.7071f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each widget has its own touch number, so that both buttons and the stick can be held in
        // the same frame and released separately.
        if (c.up)
            Press(At(controls->upButton.Get()), 1);
        if (c.down)
            Press(At(controls->downButton.Get()), 2);
        const Vec2 stick = At(controls->stick.Get());
        if (c.push != Vec2(0.0f)) {
            // The touch starts at the stick's centre and is then dragged, so the offset equals the
            // push. The push is added straight to a screen position, which relies on one canvas
            // unit being one pixel here.
            Press(stick, 3);
            MoveTo(stick + c.push, 3);
        }
        StepFrame();
        const Vec3 got = Inputs(*heli);
        EXPECT_NEAR(got.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(got.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(got.z, c.expected.z, 1e-3f);
        if (c.up)
            Lift(At(controls->upButton.Get()), 1);
        if (c.down)
            Lift(At(controls->downButton.Get()), 2);
        if (c.push != Vec2(0.0f))
            Lift(stick + c.push, 3);
        // One more frame lets the releases through; the inputs must be exactly zero again, which
        // also gives the next case a clean start.
        StepFrame();
        EXPECT_EQ(Inputs(*heli), Vec3(0.0f));
    }
}

TEST_F(HeliControlsTest, HoldingUpFliesARealHelicopterAndParkedOnesAreLeftAlone) {
    // Parked 50 units to the side, clear of the one being flown, and disabled, so the same button
    // must not reach it.
    HeliController* parked = Helicopter("Parked", Vec3(50, 0.6f, 0));
    parked->SetEnabled(false);
    const float start = heli->transform().position().y;
    Press(At(controls->upButton.Get()));
    RunFor(2.0);
    EXPECT_GT(heli->transform().position().y, start + 3.0f);
    EXPECT_EQ(parked->controls.lift, 0.0f);
}

TEST_F(HeliControlsTest, HidingThePanelLetsGoOfEveryHeldInput) {
    // Both orders run on the same scene, so each pass first switches panel and helicopter back on
    // and ends by releasing its touches.
    for (const bool disableHeliFirst : {false, true}) {
        SCOPED_TRACE(disableHeliFirst ? "helicopter switched off first" : "panel hidden");
        panel->SetActive(true);
        heli->SetEnabled(true);
        StepFrame();
        Press(At(controls->upButton.Get()), 1);
        const Vec2 stick = At(controls->stick.Get());
        Press(stick, 2);
        MoveTo(stick + Vec2(0, 150), 2);
        StepFrame();
        // A full push of 150 on a range of 150 gives forward 1 with no turn.
        ASSERT_EQ(Inputs(*heli), Vec3(1, 1, 0));

        if (disableHeliFirst)
            heli->SetEnabled(false);  // getting out switches the flight off, then hides the panel
        panel->SetActive(false);
        if (disableHeliFirst) {
            // No frame has been stepped since the switches, so the inputs must have been cleared
            // by the switching itself, not by a later update.
            EXPECT_EQ(Inputs(*heli), Vec3(0.0f)) << "a switched-off helicopter keeps nothing";
        }
        StepFrame();
        EXPECT_EQ(Inputs(*heli), Vec3(0.0f));
        // Both touches are still down and the panel is still hidden; enabling the helicopter must
        // not bring the old values back.
        heli->SetEnabled(true);
        StepFrames(3);
        EXPECT_EQ(Inputs(*heli), Vec3(0.0f));
        engine->input().SetTouch(1, At(controls->upButton.Get()), false);
        engine->input().SetTouch(2, stick, false);
        StepFrame();
    }
}

}  // namespace
}  // namespace kit
