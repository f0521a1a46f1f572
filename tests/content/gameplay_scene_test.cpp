#include "content/Navigation.h"
#include "content/Scenes.h"
#include "content/SplashScene.h"
#include "engine/app/DeveloperActions.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/nav/NavBakeWorker.h"
#include "engine/nav/NavSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiDriver.h"
#include "engine/ui/UiLayout.h"
#include "game/ads/MaxSDK_Handler.h"
#include "game/core/PrefsManager.h"
#include "game/gameplay/UiManagerObject_ZQ.h"
#include "kit/ads/AdNetwork.h"
#include "kit/weapons/Damage.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/MenuSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace citydrive::content {
namespace {

using engine::GameObject;
using engine::Rect;
using engine::Vec2;

std::string PathOf(const GameObject& object) {
    std::string path = object.name();
    for (const engine::Transform* t = object.transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.max().x && b.x < a.max().x && a.y < b.max().y && b.y < a.max().y;
}

// The open-world scene as the program loads it, every piece of it present.
class GameplayScene : public engine::testing::EngineFixture {
  protected:
    void SetUp() override {
        engine::log::SetEnabled(false);
        RegisterScenes(*engine);
        // An installation that has seen the intro flight, which a first visit plays.
        PrefsManager::Setcutseen(1);
        ASSERT_TRUE(engine->LoadSceneNow(kOpenWorldScene));
        RunFor(2.5);  // past the start's fade
    }
};

// Nothing the player sees is drawn over the coin counter, on a desktop window or a phone, and
// the developer controls answer scripts by name instead of sitting on the screen.
TEST_F(GameplayScene, NothingCoversTheCoinCounterAndTheDeveloperControlsAnswerByName) {
    for (const Vec2 screen : {Vec2(1280, 720), Vec2(2340, 1080)}) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
        engine->input().SetScreenSize(screen);
        StepFrame();
        GameObject* coins = engine::FindUiObject(*engine, "GameplayCanvas/coinBar");
        ASSERT_NE(coins, nullptr);
        ASSERT_TRUE(coins->activeInHierarchy());
        const Rect counter = coins->GetComponent<engine::RectTransform>()->ScreenRect();
        const engine::UiLayout layout = engine::UiLayout::Build(*engine);
        bool above = false;
        for (const engine::UiElement& e : layout.elements()) {
            if (e.object == coins) {
                above = true;
                continue;
            }
            if (!above || e.alpha <= 0.0f || e.graphic->drawColor().a <= 0.0f ||
                e.object->transform().IsChildOf(coins->transform()))
                continue;
            EXPECT_FALSE(Overlap(counter, e.screenRect)) << PathOf(*e.object) << " covers it";
        }
    }
    const std::vector<std::string> names = engine::DeveloperActions::Names(*engine);
    for (const char* name : {"Mission", "PauseClock", "ResumeClock", "StartTicking", "StopTicking"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    EXPECT_TRUE(engine::DeveloperActions::Run(*engine, "PauseClock"));
    EXPECT_FLOAT_EQ(engine->time().timeScale, 0.0f);
    EXPECT_FALSE(engine::DeveloperActions::Run(*engine, "NoSuchAction"));
}

// A rocket's kill hides a plaza car, which comes back whole where it stood 7 s of real time
// later; the player's own cars are not handed to it.
TEST_F(GameplayScene, ADestroyedPlazaCarComesBackWholeSevenSecondsLater) {
    GameObject* car = engine::FindUiObject(*engine, "RedRacer");
    ASSERT_NE(car, nullptr);
    auto* damage = car->GetComponent<kit::Damage>();
    ASSERT_NE(damage, nullptr);
    const engine::Vec3 at = car->transform().position();
    damage->Kill();
    EXPECT_FALSE(car->activeSelf());
    AdvanceRealTime(6.9);
    StepFrame();
    EXPECT_FALSE(car->activeSelf());
    AdvanceRealTime(0.2);
    StepFrame();
    EXPECT_TRUE(car->activeSelf());
    EXPECT_FALSE(damage->dead);
    EXPECT_LT(glm::length(car->transform().position() - at), 0.5f);
    GameObject* tank = engine::FindUiObject(*engine, "Tank");
    ASSERT_NE(tank, nullptr);
    tank->GetComponent<kit::Damage>()->Kill();
    EXPECT_TRUE(tank->activeSelf());
}

// Escape pauses and resumes, but not while another panel or a full-screen ad has the screen.
TEST_F(GameplayScene, EscapePausesAndResumesWhenThePauseButtonWouldBeThere) {
    UiManagerObject_ZQ& screens = *UiManagerObject_ZQ::instance.Get();
    auto escape = [&] {
        PressKey("Escape");
        StepFrame();
    };
    escape();
    EXPECT_TRUE(screens.Pause->activeInHierarchy());
    EXPECT_FLOAT_EQ(engine->time().timeScale, 0.0f);

    engine::Overlay ad;
    ad.name = "Advertisement";
    const uint64_t shown = engine->application().overlays().Show(ad);
    escape();
    EXPECT_TRUE(screens.Pause->activeInHierarchy()) << "resumed under a full-screen ad";
    engine->application().overlays().Hide(shown);
    escape();
    EXPECT_FALSE(screens.Pause->activeInHierarchy());
    EXPECT_FLOAT_EQ(engine->time().timeScale, 1.0f);

    for (GameObject* panel : {screens.Fail.Get(), screens.Mobile.Get(), screens.Loading.Get()}) {
        SCOPED_TRACE(panel->name());
        panel->SetActive(true);
        escape();
        EXPECT_FALSE(screens.Pause->activeInHierarchy());
        panel->SetActive(false);
    }
}

// Where the ad manager hangs its banners, every mode's controls and the pieces shown during
// play (missions' counters, the reward button) leave room: none lies under a banner.
TEST_F(GameplayScene, TheBannersSitWhereNoControlOrReadoutIs) {
    GameObject* adsObject = BuildAdManager(*engine);
    auto* ads = adsObject->GetComponent<MaxSDK_Handler>();
    const std::vector<engine::ScreenPlaceholder> banners = {
        kit::ads::Placement(ads->banner1, kit::ads::AdSize::Banner()),
        kit::ads::Placement(ads->banner2, kit::ads::AdSize::Banner()),
        kit::ads::Placement(ads->bannerPosition, kit::ads::AdSize::Banner())};
    UiManagerObject_ZQ& screens = *UiManagerObject_ZQ::instance.Get();
    const OpenWorldUI& world = screens.OpenWoldData;
    for (GameObject* piece : {world.CounterPanel.Get(), world.CheckPointBar.Get(),
                              screens.RewardButtons.front().Get(), screens.GetInCar.Get()})
        piece->SetActive(true);
    const std::vector<GameObject*> modes = {
        screens.ThirdPersonControls.Get(), screens.controls.Get(), screens.HeliCanvas.Get(),
        screens.BikeControl.Get(), screens.BiCycleControls.Get()};
    for (const Vec2 screen : {Vec2(1280, 720), Vec2(2340, 1080)}) {
        engine->input().SetScreenSize(screen);
        for (GameObject* mode : modes) {
            SCOPED_TRACE(mode->name() + " on " + std::to_string(int(screen.x)) + "x" +
                         std::to_string(int(screen.y)));
            for (GameObject* other : modes)
                other->SetActive(other == mode);
            UiManagerObject_ZQ::SetGroupVisible(*screens.controls, mode == screens.controls.Get());
            UiManagerObject_ZQ::SetGroupVisible(
                *screens.MetterForBike,
                mode == screens.BikeControl.Get() || mode == screens.BiCycleControls.Get());
            StepFrame();
            const engine::UiLayout layout = engine::UiLayout::Build(*engine);
            for (const engine::UiElement& e : layout.elements()) {
                if (e.alpha <= 0.0f || e.graphic->drawColor().a <= 0.0f)
                    continue;
                for (const engine::ScreenPlaceholder& banner : banners)
                    EXPECT_FALSE(Overlap(banner.ScreenRect(screen), e.screenRect))
                        << PathOf(*e.object) << " lies under a banner";
            }
        }
    }
}

}  // namespace
}  // namespace citydrive::content

namespace citydrive::content {
namespace {

// Sees the menu's last frame: whether the loading panel was up, with its bar full.
struct LastMenuFrame {
    bool loadingShown = false;
    float bar = 0.0f;
};

class MenuWitness : public engine::Behaviour {
  public:
    explicit MenuWitness(LastMenuFrame& seen) : seen_(seen) {}

  protected:
    void LateUpdate() override {
        GameObject* panel = engine::FindUiObject(engine(), "LevelCanvas/Loading");
        seen_.loadingShown = panel && panel->activeInHierarchy();
        if (GameObject* bar = engine::FindUiObject(engine(), "LevelCanvas/Loading/ProgressBar"))
            seen_.bar = bar->GetComponent<engine::Slider>()->value();
    }

  private:
    LastMenuFrame& seen_;
};

class FirstLoad : public engine::testing::EngineFixture {};

// From the menu the open world loads behind the loading panel, its bar full while the world is
// built, and the world then shows through the start cover before the cover is lifted.
TEST_F(FirstLoad, TheMenuLoadsBehindAFullBarAndTheWorldFadesIn) {
    engine::log::SetEnabled(false);
    RegisterScenes(*engine);
    // An installation that has seen the intro flight, which a first visit plays.
    citydrive::PrefsManager::Setcutseen(1);
    ASSERT_TRUE(engine->LoadSceneNow(kMenuScene));
    LastMenuFrame seen;
    engine->CreateGameObject("Witness")->AddComponent<MenuWitness>(seen);
    StepFrame();
    ASSERT_EQ(citydrive::testing::ThroughMenuTo(*engine, "OpenWorld", [this] { StepFrames(2); }),
              "");
    StepFrames(2);
    ASSERT_EQ(engine->activeScene().name(), kOpenWorldScene);
    EXPECT_TRUE(seen.loadingShown) << "the menu froze with no loading panel";
    EXPECT_FLOAT_EQ(seen.bar, 1.0f);

    GameObject* cover = engine::FindUiObject(*engine, "GameplayCanvas/FadeImageForTPS");
    ASSERT_NE(cover, nullptr);
    auto* image = cover->GetComponent<engine::Image>();
    StepFrame();
    EXPECT_TRUE(cover->activeInHierarchy());
    EXPECT_FLOAT_EQ(image->color.a, 1.0f) << "black over the first frames";
    RunFor(1.0);
    EXPECT_TRUE(cover->activeInHierarchy());
    EXPECT_LT(image->color.a, 0.5f) << "the world does not show through";
    RunFor(1.5);
    EXPECT_FALSE(cover->activeInHierarchy());
}

// The city's navigation mesh is asked for inside the load and handed over when the worker is
// done, while play goes on; an open world left before then never receives it, and the next
// one gets its own.
TEST_F(FirstLoad, TheOpenWorldGetsItsNavMeshWhenReadyAndALeftOneNever) {
    engine::log::SetEnabled(false);
    RegisterScenes(*engine);
    auto& worker = engine->GetOrCreateSystem<engine::NavBakeWorker>();
    auto& nav = engine->GetOrCreateSystem<engine::NavSystem>();

    ASSERT_TRUE(engine->LoadSceneNow(kOpenWorldScene));
    EXPECT_EQ(worker.waiting(), 1u);
    ASSERT_TRUE(engine->LoadSceneNow(kMenuScene));  // home before the bake
    worker.WaitIdle();
    RunFor(0.5);
    EXPECT_EQ(nav.navMesh(), nullptr);

    ASSERT_TRUE(engine->LoadSceneNow(kOpenWorldScene));
    RunFor(1.0);
    EXPECT_EQ(nav.navMesh(), nullptr) << "play goes on without it";
    GameObject* player = engine->FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(worker.Step());
    StepFrame();
    EXPECT_EQ(nav.navMesh(), nullptr) << "ready early, it waits for its frame";
    RunFor(double(kNavHandOverFrames) / 60.0);
    ASSERT_NE(nav.navMesh(), nullptr);
    EXPECT_GT(nav.navMesh()->polygonCount(), 1000);
    const int pavement = engine::NavAreas::MaskOf(nav.GetAreaFromName("Walkable"));
    const auto under = nav.SamplePosition(player->transform().position(), 2.0f, pavement);
    ASSERT_TRUE(under.has_value()) << "the player starts on walkable pavement";
    EXPECT_LT(under->distance, 1.0f);
}

}  // namespace
}  // namespace citydrive::content
