/*
 * Drives a real engine through object lifetime, scene changes, lookups, reparenting and layers.
 * Destruction and scene loads are mostly requested first and carried out at the end of a frame, so
 * the tests check the state once before StepFrame and again after it. Recorder components write
 * their lifecycle callbacks to a journal shared within the test, which shows whether a callback
 * ran, and how often.
 */
#include "tests/support/EngineFixture.h"

#include <gmock/gmock.h>

namespace engine::testing {
namespace {

class SceneTest : public EngineFixture {
  protected:
    Journal journal;
};

TEST_F(SceneTest, ReferencesReadEmptyOnlyAfterTheFramesDestruction) {
    GameObject* go = Create("Target");
    auto* r = go->AddComponent<Recorder>(journal, "t");
    Ref<GameObject> objectRef(go);
    Ref<Recorder> componentRef(r);
    Ref<Transform> transformRef(&go->transform());
    // Destroy only marks the object. The object, its component and its transform go together at
    // the end of the frame, and from then on the references read false.
    engine->Destroy(go);
    EXPECT_TRUE(objectRef);  // still there for the rest of this frame
    StepFrame();
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(componentRef);
    EXPECT_FALSE(transformRef);
    // Using a dead reference throws instead of reaching freed memory.
    EXPECT_THROW(objectRef->name(), std::logic_error);
    // A new object in the freed slot must not revive the old reference.
    GameObject* reuse = Create("Reuse");
    EXPECT_FALSE(objectRef);
    EXPECT_TRUE(Ref<GameObject>(reuse));
}

TEST_F(SceneTest, DestroyingAComponentLeavesItsObject) {
    GameObject* go = Create("Keep");
    auto* r = go->AddComponent<Recorder>(journal, "r");
    Ref<Recorder> ref(r);
    engine->Destroy(r);
    // The lookup skips the component as soon as it is marked, although OnDestroy only runs with
    // the frame's destruction.
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);  // pending ones are not found
    StepFrame();
    EXPECT_FALSE(ref);
    EXPECT_TRUE(Ref<GameObject>(go));
    EXPECT_THAT(journal.entries(), ::testing::Contains("r.OnDestroy"));
}

TEST_F(SceneTest, DestroyAfterADelayOfGameTime) {
    Ref<GameObject> ref(Create("Later"));
    // The delay counts game time. At scale 0.5 one game second takes two real ones: after 1.9 s
    // only 0.95 has passed, after 2.1 s it is 1.05.
    engine->Destroy(ref.Get(), 1.0f);
    engine->SetTimeScale(0.5f);
    RunFor(1.9);
    EXPECT_TRUE(ref);
    RunFor(0.2);
    EXPECT_FALSE(ref);
}

TEST_F(SceneTest, DestroyingAParentDestroysItsChildren) {
    GameObject* parent = Create("P");
    GameObject* child = Create("C", &parent->transform());
    child->AddComponent<Recorder>(journal, "c");
    Ref<GameObject> childRef(child);
    engine->Destroy(parent);
    StepFrame();
    EXPECT_FALSE(childRef);
    // Exactly one entry: the child goes down with its parent and its callback must not run twice.
    EXPECT_EQ(journal.Count("c.OnDestroy"), 1u);
    EXPECT_EQ(engine->ObjectCount(), 0u);
}

TEST_F(SceneTest, SceneLoadReplacesSceneObjectsAndKeepsPersistentOnes) {
    int loads = 0;
    // The order of registration sets the build index, so Splash is 0 and Menu is 1. The callback
    // builds the scene's contents anew on each load.
    engine->sceneRegistry().Add("Splash", [&](Engine& e) {
        ++loads;
        e.CreateGameObject("SplashThing");
        GameObject* keeper = e.CreateGameObject("SoundManager");
        keeper->AddComponent<Recorder>(journal, "sound");
        e.DontDestroyOnLoad(keeper);
    });
    engine->sceneRegistry().Add("Menu", [&](Engine& e) {
        e.CreateGameObject("MenuThing")->AddComponent<Recorder>(journal, "menu");
    });
    // LoadSceneNow switches before it returns, unlike LoadScene, which waits for the end of the
    // frame.
    ASSERT_TRUE(engine->LoadSceneNow("Splash"));
    EXPECT_EQ(engine->activeScene().name(), "Splash");
    EXPECT_EQ(engine->activeScene().buildIndex(), 0);
    // References rather than raw pointers, since one of these two objects is gone after the next
    // load and must be testable then.
    Ref<GameObject> keeper(engine->Find("SoundManager"));
    Ref<GameObject> thing(engine->Find("SplashThing"));
    StepFrame();

    EXPECT_TRUE(engine->LoadScene("Menu"));
    EXPECT_EQ(engine->activeScene().name(), "Splash");  // at the end of the frame
    StepFrame();
    EXPECT_EQ(engine->activeScene().name(), "Menu");
    EXPECT_EQ(engine->activeScene().buildIndex(), 1);
    EXPECT_TRUE(keeper);
    EXPECT_FALSE(thing);
    EXPECT_EQ(journal.Count("sound.OnDestroy"), 0u);
    EXPECT_NE(engine->Find("MenuThing"), nullptr);
    // The switch happens at the end of the frame, after the clock has advanced, so the new scene's
    // time still stands at zero.
    EXPECT_NEAR(engine->time().timeSinceLevelLoad, 0.0, 1e-9);

    EXPECT_TRUE(engine->LoadScene(0));
    StepFrame();
    EXPECT_EQ(engine->activeScene().name(), "Splash");
    EXPECT_EQ(journal.Count("menu.OnDestroy"), 1u);
    EXPECT_EQ(loads, 2);

    // A second name loads the same scene under that name.
    engine->sceneRegistry().AddAlias("MenuScene_ZQ", 1);
    EXPECT_TRUE(engine->LoadScene("MenuScene_ZQ"));
    StepFrame();
    EXPECT_EQ(engine->activeScene().name(), "MenuScene_ZQ");
    EXPECT_EQ(engine->activeScene().buildIndex(), 1);
    EXPECT_THROW(engine->sceneRegistry().Add("MenuScene_ZQ", [](Engine&) {}),
                 std::invalid_argument);

    // An unknown name or index is refused by the return value, and the failed name is also logged.
    EXPECT_FALSE(engine->LoadScene("Nowhere"));
    EXPECT_FALSE(engine->LoadScene(7));
    EXPECT_TRUE(engine::log::Contains("Nowhere"));
}

TEST_F(SceneTest, SceneChangeSavesTheStore) {
    engine->sceneRegistry().Add("A", [](Engine&) {});
    engine->prefs().SetInt("COINSEARNED", 10);
    // A written value stays dirty until something saves the store. Here the scene change does it,
    // with no explicit save call.
    EXPECT_EQ(engine->prefs().DirtyCount(), 1u);
    engine->LoadScene("A");
    StepFrame();
    EXPECT_EQ(engine->prefs().DirtyCount(), 0u);
}

TEST_F(SceneTest, FindsByNamePathTagAndTypeOverActiveObjects) {
    GameObject* canvas = Create("Canvas");
    GameObject* pause = Create("Pause", &canvas->transform());
    GameObject* resume = Create("Resume", &pause->transform());
    resume->SetTag("Player");
    resume->AddComponent<Recorder>(journal, "btn");
    GameObject* hidden = Create("Hidden");
    hidden->SetTag("Player");
    hidden->AddComponent<Recorder>(journal, "hidden");
    hidden->SetActive(false);

    // A name with slashes is followed from parent to child, while a bare name matches at any
    // depth.
    EXPECT_EQ(engine->Find("Canvas/Pause/Resume"), resume);
    EXPECT_EQ(engine->Find("Resume"), resume);
    EXPECT_EQ(engine->Find("Hidden"), nullptr);
    EXPECT_EQ(engine->FindGameObjectsWithTag("Player").size(), 1u);
    EXPECT_EQ(engine->FindObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(engine->FindObjectsOfType<Recorder>(true).size(), 2u);
    // Switching off the middle object hides Resume as well, though its own active flag was not
    // touched: lookups go by the state of the whole chain.
    pause->SetActive(false);
    EXPECT_EQ(engine->Find("Canvas/Pause/Resume"), nullptr);
    EXPECT_EQ(engine->FindWithTag("Player"), nullptr);
    EXPECT_EQ(canvas->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_NE(canvas->GetComponentInChildren<Recorder>(true), nullptr);
    // The search upwards starts at the object itself, so its own transform is found before its
    // parent's.
    EXPECT_EQ(resume->GetComponentInParent<Transform>(), &resume->transform());
}

TEST_F(SceneTest, ReparentingMovesActivationAndScene) {
    GameObject* off = Create("Off");
    off->SetActive(false);
    GameObject* go = Create("Mover");
    go->AddComponent<Recorder>(journal, "m");
    // Drops the entries from setup, so the check below sees only what the reparenting causes.
    journal.Clear();
    go->transform().SetParent(&off->transform());
    EXPECT_FALSE(go->activeInHierarchy());
    EXPECT_THAT(journal.entries(), ::testing::ElementsAre("m.OnDisable"));
    // Mover now hangs below Off, which leaves Off as the only root. Detaching it makes it a root
    // again.
    EXPECT_EQ(engine->activeScene().GetRootGameObjects().size(), 1u);
    go->transform().SetParent(nullptr);
    EXPECT_TRUE(go->activeInHierarchy());
    EXPECT_EQ(engine->activeScene().GetRootGameObjects().size(), 2u);
    // A loop in the tree is refused.
    off->transform().SetParent(&go->transform());
    // Off is already a child of Mover, so this call would close a circle. It leaves the tree
    // unchanged and Mover stays a root.
    go->transform().SetParent(&off->transform());
    EXPECT_EQ(go->transform().parent(), nullptr);
}

TEST_F(SceneTest, LayersHaveNames) {
    Layers& layers = engine->layers();
    layers.Define(8, "road");
    EXPECT_EQ(layers.NameToLayer("road"), 8);
    EXPECT_EQ(layers.NameToLayer("nothing"), -1);
    // Bits 0 and 8 give 1 + 256 = 257. The unknown name adds no bit, so its -1 must never be used
    // as a shift count.
    EXPECT_EQ(layers.GetMask({"Default", "road", "nothing"}), (1u << 0) | (1u << 8));
    GameObject* go = Create("L");
    // The mask is 32 bits wide, so 40 is no valid layer. The call is ignored and the layer stays
    // 0.
    go->SetLayer(40);
    EXPECT_EQ(go->layer(), 0);
}

}  // namespace
}  // namespace engine::testing
