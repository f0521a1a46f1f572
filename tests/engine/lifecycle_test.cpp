/*
 * Drives a real engine frame by frame and checks which behaviour callbacks run, in what order and
 * how often. Recorder components write "name.Callback" entries into a journal held by the fixture,
 * and the tests compare that list after each activation, destroy, pause or StepFrame. Tests clear
 * the journal once setup is done, so that only the calls under test remain. Two small behaviours
 * defined here cover what Recorder cannot: looking for a sibling during Awake and throwing from
 * Update.
 */
#include "tests/support/EngineFixture.h"

#include <gmock/gmock.h>

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

class LifecycleTest : public EngineFixture {
  protected:
    Journal journal;
};

TEST_F(LifecycleTest, AwakeAndOnEnableRunAtOnceStartWaitsForTheFirstFrame) {
    GameObject* go = Create("A");
    auto* r = go->AddComponent<Recorder>(journal, "a");
    EXPECT_THAT(journal.entries(), ElementsAre("a.Awake", "a.OnEnable"));
    StepFrame();
    EXPECT_THAT(journal.entries(), ElementsAre("a.Awake", "a.OnEnable", "a.Start", "a.Update"));
    StepFrame();
    EXPECT_EQ(r->updates, 2);
    EXPECT_EQ(journal.Count("a.Start"), 1u);
}

TEST_F(LifecycleTest, InactiveObjectWakesOnlyWhenActivatedAndDisabledBehaviourSkipsEnable) {
    GameObject* parent = Create("Parent");
    parent->SetActive(false);
    GameObject* child = Create("Child", &parent->transform());
    // The child's own active flag is still on; it is the inactive parent that keeps both recorders
    // from waking.
    child->AddComponent<Recorder>(journal, "child");
    auto* off = child->AddComponent<Recorder>(journal, "off");
    off->SetEnabled(false);
    StepFrame();
    EXPECT_TRUE(journal.entries().empty());

    parent->SetActive(true);
    // Awake needs only an active object, while OnEnable also needs the behaviour itself enabled.
    // That is why "off" gets the first and not the second.
    EXPECT_THAT(journal.entries(), ElementsAre("child.Awake", "child.OnEnable", "off.Awake"));
    StepFrame();
    EXPECT_EQ(journal.Count("child.Start"), 1u);
    EXPECT_EQ(journal.Count("off.Start"), 0u);  // Start waits until it is first enabled
    EXPECT_EQ(off->updates, 0);

    journal.Clear();
    off->SetEnabled(true);
    StepFrame();
    EXPECT_THAT(journal.entries(), ElementsAre("off.OnEnable", "off.Start", "off.Update"));
}

TEST_F(LifecycleTest, DeactivatingDisablesTheWholeTreeAndReactivatingDoesNotAwakeAgain) {
    GameObject* root = Create("Root");
    GameObject* leaf = Create("Leaf", &root->transform());
    root->AddComponent<Recorder>(journal, "root");
    leaf->AddComponent<Recorder>(journal, "leaf");
    StepFrame();
    journal.Clear();

    root->SetActive(false);
    EXPECT_FALSE(leaf->activeInHierarchy());
    EXPECT_TRUE(leaf->activeSelf());
    // The parent is disabled before its child, and the leaf is reached although its own flag never
    // changed.
    EXPECT_THAT(journal.entries(), ElementsAre("root.OnDisable", "leaf.OnDisable"));
    journal.Clear();
    root->SetActive(true);
    EXPECT_THAT(journal.entries(), ElementsAre("root.OnEnable", "leaf.OnEnable"));
    StepFrame();
    EXPECT_EQ(journal.Count("root.Start"), 0u);  // Start ran once already
}

TEST_F(LifecycleTest, DestroyRunsDisableThenDestroyAtTheEndOfTheFrame) {
    GameObject* go = Create("Doomed");
    go->AddComponent<Recorder>(journal, "d");
    StepFrame();
    journal.Clear();
    engine->Destroy(go);
    EXPECT_TRUE(journal.entries().empty());  // nothing happens until the flush
    StepFrame();
    EXPECT_THAT(journal.entries(), ElementsAre("d.OnDisable", "d.OnDestroy"));
}

TEST_F(LifecycleTest, NeverActiveObjectGetsNoOnDestroy) {
    GameObject* go = Create("Sleeper");
    go->SetActive(false);
    // Added while the object is inactive, so Awake never runs and there is nothing for OnDestroy
    // to pair with.
    go->AddComponent<Recorder>(journal, "s");
    engine->Destroy(go);
    StepFrame();
    EXPECT_TRUE(journal.entries().empty());
}

// A prefab's components see their siblings in Awake, because the tree wakes only once the
// recipe has built all of it.
class NeedsSibling : public Behaviour {
  public:
    bool sawRecorder = false;

  protected:
    void Awake() override { sawRecorder = GetComponentInChildren<Recorder>(true) != nullptr; }
};

TEST_F(LifecycleTest, PrefabTreeWakesAfterItIsBuilt) {
    Prefab prefab{"Car", [this](GameObject& root) {
                      root.AddComponent<NeedsSibling>();
                      GameObject* wheel = engine->CreateGameObject("Wheel", &root.transform());
                      wheel->AddComponent<Recorder>(journal, "wheel");
                  }};
    GameObject* car = engine->Instantiate(prefab, Vec3(1, 2, 3));
    EXPECT_EQ(car->name(), "Car(Clone)");
    // Would be false if the root woke as soon as NeedsSibling was added, because the recipe
    // creates the wheel after that.
    EXPECT_TRUE(car->GetComponent<NeedsSibling>()->sawRecorder);
    EXPECT_EQ(car->transform().position(), Vec3(1, 2, 3));
    EXPECT_THAT(journal.entries(), ElementsAre("wheel.Awake", "wheel.OnEnable"));
}

TEST_F(LifecycleTest, PauseReachesLiveBehavioursOnly) {
    Create("On")->AddComponent<Recorder>(journal, "on");
    GameObject* off = Create("Off");
    off->AddComponent<Recorder>(journal, "off");
    off->SetActive(false);
    // Drops the entries from adding both recorders and from switching "off" off.
    journal.Clear();
    engine->SetApplicationPaused(true);
    engine->SetApplicationPaused(true);  // no repeat
    engine->SetApplicationPaused(false);
    // The second SetApplicationPaused(true) changes no state, so it adds no entry; the inactive
    // object hears neither call.
    EXPECT_THAT(journal.entries(), ElementsAre("on.Pause", "on.Resume"));
}

// A behaviour that throws in Update must not stop the others.
class Thrower : public Behaviour {
  protected:
    void Update() override { throw std::runtime_error("boom"); }
};

TEST_F(LifecycleTest, FailingUpdateIsLoggedAndTheFrameGoesOn) {
    Create("Bad")->AddComponent<Thrower>();
    auto* good = Create("Good")->AddComponent<Recorder>(journal, "g");
    StepFrames(2);
    // Two updates in two frames show that the exception ended neither the frame it was thrown in
    // nor the next one.
    EXPECT_EQ(good->updates, 2);
}

}  // namespace
}  // namespace engine::testing
