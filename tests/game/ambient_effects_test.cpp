/*
 * Checks small scene effects: spinning props, height-triggered stunt effects, timed hiding and
 * destruction, random alternatives and enable callbacks. Tests build objects from code, step
 * frames of a tenth of a second and compare transforms, active flags or elapsed game time.
 * Components that act on being enabled are added to an inactive object, given their fields and
 * then activated, because activation is what starts them. Loops that wait for an object to vanish
 * carry a time cap, so a failure ends in an expectation instead of a hang.
 */
#include "engine/core/Engine.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "game/effects/AmbientEffects.h"
#include "tests/support/EngineFixture.h"

#include <gmock/gmock.h>

#include <set>

namespace citydrive {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vec3;
namespace math = engine::math;

constexpr double kTick = 0.1;  // frames a tenth of a second long: the timings land on them

class AmbientEffectsTest : public engine::testing::EngineFixture {
  protected:
    // The numbered names matter: tests that collect the names of shown objects in a set rely on
    // them being distinct. The children start out active.
    std::vector<Ref<GameObject>> Children(GameObject& parent, int count) {
        std::vector<Ref<GameObject>> made;
        for (int i = 0; i < count; ++i)
            made.push_back(Create("Option" + std::to_string(i), &parent.transform()));
        return made;
    }
    static int ActiveCount(const std::vector<Ref<GameObject>>& objects) {
        int n = 0;
        for (const Ref<GameObject>& o : objects)
            n += o->activeSelf() ? 1 : 0;
        return n;
    }
    // Game seconds since the clock started.
    double Now() const { return engine->time().time; }
};

TEST_F(AmbientEffectsTest, FansAndPropsSpinAboutTheirOwnForwardAtTheirSpeed) {
    GameObject* windmill = Create("Windmill");
    auto* wind = windmill->AddComponent<WindController>();
    wind->rotateZSpeed = 90.0f;
    GameObject* tilted = Create("Fan", &windmill->transform());
    // Yawed by 90 degrees, this fan's forward differs from its parent's, so a spin about the wrong
    // axis would show.
    tilted->transform().SetLocalRotation(math::Euler(0.0f, 90.0f, 0.0f));
    wind->AllFans = {Create("Fan", &windmill->transform()), tilted};
    GameObject* prop = Create("Prop");
    prop->AddComponent<Rotate>()->rotateZSpeed = -45.0f;
    StepFrame(kTick);
    // Taken after the first frame, so the tilted fan is measured over 1.0 s, or 90 degrees, while
    // the untilted one is measured over both runs: 0.1 s plus 1.0 s at 90 gives 99.
    const engine::Quat start = tilted->transform().localRotation();
    RunFor(1.0, kTick);
    EXPECT_NEAR(math::EulerAngles(wind->AllFans[0]->transform().localRotation()).z, 99.0f, 0.01f)
        << "1.1 s at 90°/s";
    // About its own forward, whatever way it faces.
    EXPECT_NEAR(
        math::Angle(start * math::Euler(0.0f, 0.0f, 90.0f), tilted->transform().localRotation()),
        0.0f, 0.01f);
    // The expected turn is -49.5 degrees; DeltaAngle gives the signed angle however the Euler
    // reading wraps.
    EXPECT_NEAR(math::DeltaAngle(0.0f, math::EulerAngles(prop->transform().rotation()).z),
                -45.0f * 1.1f, 0.01f);
}

TEST_F(AmbientEffectsTest, TheCurveDrivenRotatorYawsByTheCurveAndLevelsATiltedObject) {
    GameObject* sign = Create("Sign");
    sign->transform().SetRotation(math::Euler(30.0f, 10.0f, 20.0f));
    auto* rotator = sign->AddComponent<Rotator>();
    // Both ends of the curve have the value 1, so the yaw step depends on speed alone.
    rotator->curve = engine::AnimationCurve::Linear(0.0f, 1.0f, 10.0f, 1.0f);
    rotator->speed = 2.0f;
    StepFrame(kTick);
    Vec3 euler = math::EulerAngles(sign->transform().rotation());
    EXPECT_NEAR(math::DeltaAngle(0.0f, euler.x), 0.0f, 1e-3f) << "levelled on the first frame";
    EXPECT_NEAR(math::DeltaAngle(0.0f, euler.z), 0.0f, 1e-3f);
    EXPECT_NEAR(euler.y, 12.0f, 1e-3f);
    EXPECT_NEAR(rotator->time, float(kTick), 1e-5f);
    // The step is per frame, not per second: speed 2 times curve value 1 took the yaw from 10 to
    // 12, and four more frames add 8 to reach 20. Scaled by the frame time, the first step would
    // have been just 0.2.
    StepFrames(4, kTick);
    EXPECT_NEAR(math::EulerAngles(sign->transform().rotation()).y, 20.0f, 1e-3f);
}

TEST_F(AmbientEffectsTest, StuntEffectsShowWhileHighAndHideWhenLowAndKeepOverNothing) {
    GameObject* ground = Create("Ground");
    // A box 1 m high centred at -0.5 has its top at y = 0, so the car's y is its height above
    // ground. The box reaches 10 m each way, which puts x = 50 past its edge.
    ground->transform().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
    ground->AddComponent<engine::BoxCollider>()->SetSize(Vec3(20.0f, 1.0f, 20.0f));
    GameObject* car = Create("Car");
    auto* show = car->AddComponent<ShowEffectsByHeight>();
    show->heightToShow = 2.0f;
    show->StuntEffects = Children(*car, 3);
    for (const Ref<GameObject>& e : show->StuntEffects)
        e->SetActive(false);
    struct Row {
        float height;
        Vec3 at;
        int shown;
    };
    // The rows run in order on one car and depend on each other. The threshold is inclusive: 2.0
    // shows an effect and 1.99 hides it. The last two rows inherit the effect shown just before
    // them, and the final one keeps it even at 0.5 m because no ground is found.
    for (const Row row : {Row{1.0f, Vec3(0), 0}, Row{2.0f, Vec3(0), 1}, Row{5.0f, Vec3(0), 1},
                          Row{1.99f, Vec3(0), 0}, Row{5.0f, Vec3(0), 1},
                          // Beyond the ground's edge: nothing below, nothing changes.
                          Row{5.0f, Vec3(50, 0, 0), 1}, Row{0.5f, Vec3(50, 0, 0), 1}}) {
        car->transform().SetPosition(row.at + Vec3(0.0f, row.height, 0.0f));
        StepFrame(kTick);
        EXPECT_EQ(ActiveCount(show->StuntEffects), row.shown) << row.height << " m";
    }
    // While high the effect is drawn again each frame: over many frames every one shows.
    car->transform().SetPosition(Vec3(0.0f, 4.0f, 0.0f));
    std::set<std::string> seen;
    for (int i = 0; i < 60; ++i) {
        StepFrame(kTick);
        for (const Ref<GameObject>& e : show->StuntEffects)
            if (e->activeSelf())
                seen.insert(e->name());
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(AmbientEffectsTest, AutoDeactivationCountsOnlyTheLastRequest) {
    for (bool effect : {false, true}) {
        GameObject* sparks = Create("Sparks");
        AutoDesactive* auto_ = effect ? sparks->AddComponent<AutoDesactiveEffect>()
                                      : sparks->AddComponent<AutoDesactive>();
        StepFrame(kTick);
        auto_->SetAutoDesactivate(1.0f);
        RunFor(0.5, kTick);
        // Replaces a request that had 0.5 s left. Were the first still counting, the object would
        // vanish 0.5 s after this call instead of 2 s.
        auto_->SetAutoDesactivate(2.0f);
        const double asked = Now();
        while (sparks->activeSelf() && Now() - asked < 5.0)
            StepFrame(kTick);
        // Half a frame of tolerance pins the switch-off to one particular frame.
        EXPECT_NEAR(Now() - asked, 2.0, kTick / 2) << (effect ? "the effect's" : "the plain one");
    }
}

TEST_F(AmbientEffectsTest, DeactivateByTimeRestartsOnEachEnablingAndStopsWhenDisabled) {
    GameObject* smoke = Create("Smoke");
    smoke->SetActive(false);
    smoke->AddComponent<DeactivateByTime>()->DeactivateTime = 3.0f;
    smoke->SetActive(true);
    const double shown = Now();
    RunFor(1.5, kTick);
    smoke->SetActive(false);  // hidden before its time: the switch-off is called off
    // The first deadline, 1.5 s away when the object was hidden, passes during this wait.
    RunFor(3.0, kTick);
    smoke->SetActive(true);
    const double again = Now();
    // A resumed timer would have had 1.5 s left and would have fired by now; a restarted one still
    // has a little to go.
    RunFor(2.85, kTick);
    EXPECT_TRUE(smoke->activeSelf()) << "the full three seconds again, not what was left";
    while (smoke->activeSelf() && Now() - again < 10.0)
        StepFrame(kTick);
    EXPECT_NEAR(Now() - again, 3.0, kTick / 2);
    // Game time kept running while the object was hidden: 1.5 s shown plus 3 s hidden put the
    // second showing about 4.5 s after the first.
    EXPECT_GT(again - shown, 4.0);
}

TEST_F(AmbientEffectsTest, DestroyAfterGoesAfterExactlyItsTimeUnlessTurnedOff) {
    GameObject* wreck = Create("Burst");
    wreck->SetActive(false);
    wreck->AddComponent<DesrotyAfter>()->time = 2;
    GameObject* kept = Create("Kept");
    kept->SetActive(false);
    kept->AddComponent<DesrotyAfter>()->useAuto = false;
    // The Ref turns false once the object is destroyed, which the raw pointer cannot report.
    Ref<GameObject> watch = wreck;
    wreck->SetActive(true);
    kept->SetActive(true);
    const double start = Now();
    while (watch && Now() - start < 10.0)
        StepFrame(kTick);
    EXPECT_NEAR(Now() - start, 2.0, kTick / 2);
    RunFor(6.0, kTick);
    // Must be fatal on failure, because the next line uses the kept pointer.
    ASSERT_NE(engine->Find("Kept"), nullptr);
    kept->GetComponent<DesrotyAfter>()->Destroyme();
    StepFrame(kTick);
    EXPECT_EQ(engine->Find("Kept"), nullptr);
}

TEST_F(AmbientEffectsTest, RandomAlternativesShowExactlyOneAndDrawOnlyWhenAsked) {
    // The fixed seed makes the forty draws below repeatable, so the check that all four texts
    // appear cannot fail by chance from run to run.
    engine::Random::InitState(11);
    // The text effect draws on each enabling.
    GameObject* texts = Create("Texts");
    texts->SetActive(false);
    auto* pick = texts->AddComponent<enenableEffect>();
    pick->AllText = Children(*texts, 4);
    std::set<std::string> seen;
    for (int i = 0; i < 40; ++i) {
        texts->SetActive(true);
        EXPECT_EQ(ActiveCount(pick->AllText), 1);
        for (const Ref<GameObject>& t : pick->AllText)
            if (t->activeSelf())
                seen.insert(t->name());
        texts->SetActive(false);
    }
    EXPECT_EQ(seen.size(), 4u);

    // The random object draws once, at creation, from its own generator.
    auto build = [&](bool onStart) {
        // The holder stays inactive until the list and the flag are filled in, since the draw at
        // creation reads them.
        GameObject* holder = Create("Holder");
        holder->SetActive(false);
        auto* random = holder->AddComponent<vEnableRandomObject>();
        random->objects = Children(*holder, 5);
        random->enableOnStart = onStart;
        holder->SetActive(true);
        return random;
    };
    vEnableRandomObject* drawn = build(true);
    EXPECT_EQ(ActiveCount(drawn->objects), 1);
    std::vector<bool> first;
    for (const Ref<GameObject>& o : drawn->objects)
        first.push_back(o->activeSelf());
    engine::Random::Range(0, 100);  // the game's own draws leave it alone
    RunFor(2.0, kTick);
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(drawn->objects[i]->activeSelf(), first[i]) << "drawn again by itself";
    vEnableRandomObject* idle = build(false);
    // Nothing has hidden the children yet, so all five are still active as created; the explicit
    // call then leaves one.
    EXPECT_EQ(ActiveCount(idle->objects), 5) << "nothing drawn without enableOnStart";
    idle->EnableObject();
    EXPECT_EQ(ActiveCount(idle->objects), 1);
}

TEST_F(AmbientEffectsTest, CallbacksFollowEnablingAndTheDrawOrderIsSetOnce) {
    GameObject* go = Create("Banner");
    go->SetActive(false);
    // The callbacks hold this vector by reference, so they must not run after the test body ends.
    std::vector<std::string> calls;
    auto* events = go->AddComponent<vEnableDisableEvent>();
    events->onEnable = {[&] { calls.push_back("on"); }, [&] { calls.push_back("on2"); }};
    events->onDisable = {[&] { calls.push_back("off"); }};
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    go->AddComponent<SetSortOrder>();
    go->SetActive(true);
    // A frame passes while the object is active, so that work done at start-up happens before it
    // is disabled again.
    StepFrame(kTick);
    go->SetActive(false);
    EXPECT_THAT(calls, ::testing::ElementsAre("on", "on2", "off"));
    EXPECT_EQ(renderer->sortingOrder, 8);
}

}  // namespace
}  // namespace citydrive
