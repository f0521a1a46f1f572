/*
 * Drives small gameplay components through a live test engine: delayed enabling of behaviours, a
 * horn that sounds while held, a saved player name, and a trigger area that hands gangsters their
 * target. The tests build objects in code and fill in public fields as a scene would. Then they
 * step frames, because waits, key presses and triggers take effect as frames run. Direct method
 * calls are checked with no frame in between, which shows that they act at once.
 */
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/core/GameSounds.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/SmallComponents.h"
#include "kit/character/AIController.h"
#include "kit/character/Combat.h"
#include "tests/game/PlayerModesFixture.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace citydrive {
namespace {

using namespace engine;

// Has no behaviour of its own, so its enabled flag changes only when something else sets it.
class Dummy : public Behaviour {};

class SmallComponentsTest : public engine::testing::EngineFixture {};

TEST_F(SmallComponentsTest, SwitchingWaitsItsGameSecondsAndNoneAtAllForZero) {
    struct Case {
        const char* name;
        float wait;
        bool toState;
        // Measured after the first frame. A negative notYet skips the early check and the stopped
        // clock, so a zero wait must already have switched in that first frame.
        double notYet, byThen;  // game seconds
    };
    const Case cases[] = {
        {"no wait: in the first frame", 0.0f, true, -1.0, 0.0},
        {"two seconds", 2.0f, true, 1.9, 2.1},
        {"switching off", 1.0f, false, 0.9, 1.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = Create("Switcher");
        std::vector<Dummy*> targets{go->AddComponent<Dummy>(), go->AddComponent<Dummy>()};
        // Targets start in the opposite state, otherwise a component that did nothing would pass.
        for (Dummy* d : targets)
            d->SetEnabled(!c.toState);
        auto* many = go->AddComponent<SetBehavioursState>();
        many->initialWait = c.wait;
        many->SetToState = c.toState;
        many->Behaviours = {targets[0], targets[1]};
        GameObject* other = Create("One");
        Dummy* single = other->AddComponent<Dummy>();
        single->SetEnabled(!c.toState);
        auto* one = other->AddComponent<SetBehaviourState>();
        one->initialWait = c.wait;
        one->SetToState = c.toState;
        one->Behaviour = single;

        // Counts game seconds only. The frames run under the stopped clock are not added, so the
        // second loop picks up at notYet and goes on to byThen.
        double t = 0.0;
        StepFrame(0.02);  // the first frame
        if (c.notYet >= 0.0) {
            for (; t < c.notYet; t += 0.02)
                StepFrame(0.02);
            EXPECT_NE(targets[0]->enabled(), c.toState) << "switched early";
            EXPECT_NE(single->enabled(), c.toState);
            // A stopped clock holds the wait.
            engine->SetTimeScale(0.0f);
            // 200 frames of 0.02 make 4 seconds, more than the longest wait of 2, so a wait
            // measured in real time would end here and fail the next check.
            StepFrames(200, 0.02);
            EXPECT_NE(targets[1]->enabled(), c.toState) << "waited through a stopped clock";
            engine->SetTimeScale(1.0f);
            for (; t < c.byThen; t += 0.02)
                StepFrame(0.02);
        }
        for (Dummy* d : targets)
            EXPECT_EQ(d->enabled(), c.toState);
        EXPECT_EQ(single->enabled(), c.toState);

        // The direct call ignores initialWait: the state is flipped back before another frame
        // runs.
        many->SetBehavioursMethod(!c.toState);
        one->SetBehavioursMethod(!c.toState);
        EXPECT_NE(targets[0]->enabled(), c.toState) << "at once";
        EXPECT_NE(single->enabled(), c.toState);
        // Both objects are destroyed and a frame is stepped before the next case creates its own
        // under the same names.
        engine->Destroy(go);
        engine->Destroy(other);
        StepFrame(0.02);
    }
}

// Covers both ways to sound the horn, the button's methods and the H key, and the ways it falls
// silent: release, key up and the button being hidden.
TEST_F(SmallComponentsTest, TheHornSoundsWhileHeldAndStopsWithTheControls) {
    RegisterSounds(ClipLibrary::Default());
    GameObject* button = Create("HornBtn");
    auto* horn = button->AddComponent<hornbtn>();
    // The horn itself may sound from elsewhere (the car) than the button's object.
    auto* source = Create("Car")->AddComponent<AudioSource>();
    // Without this the source could start by itself and spoil the silent check below; the loop
    // lets a held horn outlast its clip.
    source->playOnAwake = false;
    source->loop = true;
    source->SetClip(ClipLibrary::Default().Get(sounds::kHornHeld));
    horn->horn = source;
    StepFrame();
    EXPECT_FALSE(source->isPlaying());

    horn->playhorn();
    StepFrames(120);  // two seconds held: the loop goes on
    EXPECT_TRUE(source->isPlaying());
    horn->stophorn();
    EXPECT_FALSE(source->isPlaying());

    // The key is polled during a frame, so a step is needed after each change, unlike playhorn and
    // stophorn.
    engine->input().SetKey("H", true);
    StepFrame();
    EXPECT_TRUE(source->isPlaying()) << "the H key";
    engine->input().SetKey("H", false);
    StepFrame();
    EXPECT_FALSE(source->isPlaying());

    horn->playhorn();
    // The source sits on the car, which stays active, so hiding the button does not silence it by
    // itself; the horn component has to stop it when it is disabled.
    button->SetActive(false);  // the car controls hidden: getting out, a panel
    EXPECT_FALSE(source->isPlaying()) << "left blaring";
    horn->horn = nullptr;
    horn->playhorn();  // no source: nothing to do
}

TEST_F(SmallComponentsTest, TheNameLabelShowsTheSavedNameAndTheConfirmSavesTheInput) {
    GameObject* canvas = CreateCanvas(*engine, "Canvas");
    Text* label =
        CreateText(canvas->transform(), "Label", "placeholder", Vec2(0.0f), Vec2(300, 60));
    InputField* input = CreateInputField(canvas->transform(), "Input", Vec2(0.0f));
    // Each call makes a new component on the same label and input field, then steps one frame so
    // that it can load the saved name. The fields must be set before that step.
    auto make = [&] {
        auto* display = Create("NameTag")->AddComponent<Displaytext>();
        display->Obj_Text = label;
        display->Display = input;
        StepFrame();
        return display;
    };
    Displaytext* display = make();
    EXPECT_EQ(label->text(), "") << "nothing saved: empty";

    input->SetText("Ria");
    display->create();
    EXPECT_EQ(label->text(), "Ria");
    EXPECT_EQ(PlayerPrefs::GetString("user_name"), "Ria");
    // No dirty keys left means the name was written out by create itself, not left for a later
    // save.
    EXPECT_EQ(engine->prefs().DirtyCount(), 0u) << "saved at once";

    // Overwriting the label first proves that the new component reads the name back from the
    // preferences and does not just find it still on screen.
    label->SetText("something else");
    make();
    EXPECT_EQ(label->text(), "Ria") << "the saved name, before the first frame";

    input->SetText("");
    display->create();
    EXPECT_EQ(label->text(), "");
    // An empty name differs from a missing one: the key exists, so the fallback "absent" is not
    // returned.
    EXPECT_TRUE(PlayerPrefs::HasKey("user_name"));
    EXPECT_EQ(PlayerPrefs::GetString("user_name", "absent"), "") << "an empty name is saved";
}

// The gang's area over the player of the mode-switch scene: its gangsters go for the player
// on foot, for the vehicle once the player is in one, and let go when the player leaves.
class GangAreaTest : public citydrive::testing::PlayerModesFixture {
  protected:
    // What a gangster may go for: something that can be hurt.
    struct Hurtable : Behaviour, kit::DamageReceiver {
        // Damage is ignored and the target never counts as dead, so a gangster that drops it does
        // so because the player left.
        void TakeDamage(float) override {}
        bool isDead() const override { return false; }
    };
    // The base fixture has already built the player and the car by the time this body runs.
    GangAreaTest() {
        player->AddComponent<Hurtable>();
        car->AddComponent<Hurtable>();
    }
};

TEST_F(GangAreaTest, GangstersTakeThePlayerOrTheVehicleInsideAndDropThemOnLeaving) {
    GameObject* area = Create("GangArea");
    area->transform().SetPosition(Vec3(0.0f, 1.0f, 0.0f));
    auto* box = area->AddComponent<BoxCollider>();
    // Centred on the area, the box reaches 6 units either way in x and z, so the player's later
    // move to x = 80 is well outside.
    box->SetSize(Vec3(12.0f, 4.0f, 12.0f));
    box->SetTrigger(true);
    auto* gang = area->AddComponent<UpdateTarget>();
    std::vector<kit::AICombatControl*> gangsters;
    for (int i = 0; i < 2; ++i) {
        GameObject* man = Create("Gangster");
        man->AddComponent<kit::AIController>();
        gangsters.push_back(man->AddComponent<kit::AICombatControl>());
        gang->Gangsters.push_back(gangsters.back());
    }
    StepFrames(120);  // standing still inside, two seconds: held all along
    for (kit::AICombatControl* g : gangsters)
        EXPECT_EQ(g->currentTarget(), &player->transform()) << "on foot: the character";

    // In a vehicle inside the area: the next step that finds the player there retargets.
    manager->TpsStatus = PlayerStatus::CarDriving;
    manager->CurrentCar = car;
    StepFrame();
    for (kit::AICombatControl* g : gangsters)
        EXPECT_EQ(g->currentTarget(), &car->transform()) << "in a vehicle: the vehicle";

    // Back on foot before leaving, so the last check covers the character going out of the area,
    // not the vehicle.
    manager->TpsStatus = PlayerStatus::ThirdPerson;
    player->transform().SetPosition(Vec3(80.0f, 0.0f, 0.0f));
    StepFrames(3);
    for (kit::AICombatControl* g : gangsters)
        EXPECT_EQ(g->currentTarget(), nullptr) << "the player left";
}

}  // namespace
}  // namespace citydrive
