/*
 * Tests the gameplay UI by building the whole canvas on the test engine and then looking at it
 * from the outside. The fixture builds a minimap, a screens component and the canvas, and
 * registers a recorder that takes the requests for rewarded videos. The tests then check three
 * things: that fields point at the right objects, that clicks sent through the UI driver have
 * their effect, and that panels and controls keep clear of one another at several screen sizes.
 * Tables of pointers to members let one loop cover many fields. Panels are switched on by hand and
 * a frame is stepped before anything is clicked or measured, since the tests read the state the
 * engine has after that frame.
 */
#include "content/GameplayCanvas.h"
#include "content/GameplayPanels.h"
#include "content/Scenes.h"
#include "engine/app/Placeholders.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/OnScreenStick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDriver.h"
#include "engine/ui/UiFactory.h"
#include "game/core/AdRequests.h"
#include "game/core/LoadingScreen.h"
#include "game/core/PrefsManager.h"
#include "game/gameplay/LoadingScreenForMision.h"
#include "game/gameplay/UiManagerObject_ZQ.h"
#include "kit/ads/AdNetwork.h"
#include "kit/minimap/MinimapCanvas.h"
#include "kit/sceneloader/SceneLoader.h"
#include "tests/content/ScreensFields.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace citydrive::content {
namespace {

using engine::GameObject;
using engine::Rect;
using engine::Ref;
using engine::Vec2;
using Screens = UiManagerObject_ZQ;

// Walks up the parents and puts each name in front, so a button below two ancestors gives
// something like "GameplayCanvas/Pause/Card". The result is the form of path that the UI driver's
// Click and CanClick take, and it also names objects in failure messages.
std::string PathOf(const GameObject& object) {
    std::string path = object.name();
    for (const engine::Transform* t = object.transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

// The component is used without a null check, so the object passed in must carry a RectTransform.
Rect ScreenRectOf(const GameObject& object) {
    return object.GetComponent<engine::RectTransform>()->ScreenRect();
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap: with a
// spanning x 0 to 10 and b spanning 10 to 20, b.x < a.max().x is 10 < 10, which is false.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.max().x && b.x < a.max().x && a.y < b.max().y && b.y < a.max().y;
}

// The bounds are inclusive: on a 1280 wide screen, a rectangle that ends exactly at x 1280 still
// counts as on the screen.
bool OnScreen(const Rect& r, Vec2 screen) {
    return r.x >= 0 && r.y >= 0 && r.max().x <= screen.x && r.max().y <= screen.y;
}

// Stands in for the ad manager: records the reward codes of the rewarded videos asked for.
class RewardRecorder : public engine::Behaviour, public RewardedRequests {
  public:
    // Codes in the order of the requests. Tests compare the whole vector, so a second, unwanted
    // request fails them just as a wrong code does.
    std::vector<int> codes;
    void ShowRewardedVideo(int rewardCode) override { codes.push_back(rewardCode); }
    // This overload carries no code, so -1 marks that it was used. The callback is dropped without
    // being called, so no reward is granted through it.
    void ShowRewardedVideo(std::function<void()>) override { codes.push_back(-1); }
};

using testing::kScreensFields;
using ObjectField = testing::ScreensField;

// Pairs a member of OpenWorldUI with the name its object must have. The pointer to member is
// applied to an instance later, so the table itself can be a constant that needs no screens
// object.
struct OpenWorldField {
    const char* name;
    Ref<GameObject> OpenWorldUI::*member;
};
// Used twice: the field test checks the name and place of each object, and Hideable adds each one
// to the list of things to switch off. An entry added here must therefore also be hidden when play
// starts.
const OpenWorldField kOpenWorldFields[] = {
    {"CallManager", &OpenWorldUI::CallManager},
    {"CollectTextEffect", &OpenWorldUI::CollectTextEffect},
    {"MissionComplete", &OpenWorldUI::MissionComplete},
    {"CounterPanel", &OpenWorldUI::CounterPanel},
    {"Wasted", &OpenWorldUI::Wasted},
    {"FadeImage", &OpenWorldUI::FadeImage},
    {"CheckPointBar", &OpenWorldUI::CheckPointBar},
};

// Shared setup and helpers. Each test gets a newly built fixture, so what one test switches on or
// off among these objects does not reach the next.
class GameplayPanelsTest : public engine::testing::EngineFixture {
  protected:
    // The order matters: the minimap must exist before BuildGameplayCanvas, which receives it, and
    // the screens object wakes up once its fields have been filled. The last step lets a frame
    // run, so that tests start from a settled UI.
    void SetUp() override {
        engine::log::SetEnabled(false);
        minimap = engine::CreateCanvas(*engine, "MinimapCanvas", -1);
        minimap->AddComponent<kit::MinimapCanvas>();

        // Asleep until the canvas is built, as the scene builds it.
        GameObject* uiObject = Create("UiManager");
        uiObject->SetActive(false);
        screens = uiObject->AddComponent<Screens>();
        canvas = BuildGameplayCanvas(*engine, *screens, {nullptr, nullptr, nullptr, minimap});
        uiObject->SetActive(true);

        GameObject* ads = Create("Ads");
        rewards = ads->AddComponent<RewardRecorder>();
        // From here on, rewarded requests made through AdRequests end up in the recorder's codes,
        // where the button test reads them.
        AdRequests::RegisterRewarded(rewards);
        StepFrame();
    }

    // Looks up a path relative to the parent, such as "Card/Resume". An empty parent and a path
    // that is not found both give null, so callers can assert on the result instead of crashing.
    GameObject* Child(const Ref<GameObject>& parent, const std::string& path) const {
        engine::Transform* t = parent ? parent->transform().Find(path) : nullptr;
        return t ? &t->gameObject() : nullptr;
    }
    GameObject* OnCanvas(const std::string& path) const {
        return engine::FindUiObject(*engine, "GameplayCanvas/" + path);
    }

    // Every panel, popup and effect of the screens, which the tests switch on and off.
    std::vector<Ref<GameObject>> Hideable() const {
        // NosFill_B refers to a component rather than an object, so its game object is added by
        // address. FuelInner and Mob_1stScreen are left out because they are the normal content of
        // their panels and HideAll treats them differently.
        const Screens& s = *screens;
        std::vector<Ref<GameObject>> all = {s.ObjectivePannel,
                                            s.Pause,
                                            s.Fail,
                                            s.DeadPanel,
                                            s.YouDeadText,
                                            s.Complete,
                                            s.VictoryPanel,
                                            s.Loading,
                                            s.FakeLoadingForMission,
                                            s.AdPanel,
                                            s.OutOfFuel,
                                            s.error,
                                            s.CutScene,
                                            s.Mobile,
                                            s.MobileOffBtn,
                                            s.CarSection,
                                            s.BiCycleSection,
                                            s.BikeSection,
                                            s.heliSection,
                                            s.Triggereffect,
                                            s.NosBtn_B,
                                            &s.NosFill_B->gameObject()};
        // Member access with a dot binds tighter than the .* operator, so this reads the
        // OpenWoldData struct and f.member first and then applies one to the other.
        for (const OpenWorldField& f : kOpenWorldFields)
            all.push_back(s.OpenWoldData.*f.member);
        all.insert(all.end(), s.RewardButtons.begin(), s.RewardButtons.end());
        all.insert(all.end(), s.StuntEffects.begin(), s.StuntEffects.end());
        return all;
    }
    // Brings the UI back to a known start between cases. It changes active flags only; time scale,
    // coins, log and recorded codes are reset by the button test itself.
    void HideAll() {
        for (const Ref<GameObject>& object : Hideable())
            object->SetActive(false);
        // These two sit inside panels that have just been switched off, so setting them active
        // shows nothing yet. It makes the fuel popup and the phone open on their first content,
        // even after an earlier case has hidden it.
        screens->FuelInner->SetActive(true);
        screens->Mob_1stScreen->SetActive(true);
    }

    // Clicks through the UI as a player would and lets the click land.
    void ClickAndSettle(const GameObject& button) {
        // The click goes by path through the UI driver instead of calling the handler, so a button
        // that is hidden or covered fails here with the driver's message. A failed ASSERT leaves
        // this helper only; the calling test carries on with its own checks.
        const engine::ClickResult click = engine::Click(*engine, PathOf(button));
        ASSERT_TRUE(click.ok()) << click.message;
        StepFrames(2);
    }

    // These stay null until SetUp has run, and the tests use them without further checks.
    GameObject* minimap = nullptr;
    Screens* screens = nullptr;
    GameObject* canvas = nullptr;
    RewardRecorder* rewards = nullptr;
};

// Goes from the fields to the hierarchy and then to the starting visibility. The name check
// catches two fields of the same type being swapped, which a mere null check would let through.
TEST_F(GameplayPanelsTest, FillsEveryFieldWithItsNamedObjectHiddenButTheAlwaysOnPieces) {
    // A failed ASSERT inside a lambda returns from the lambda only, so one missing object does not
    // stop the remaining names from being checked. The trace adds the field's name to each
    // failure.
    auto check = [&](const char* name, const GameObject* object) {
        SCOPED_TRACE(name);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->name(), name);
        EXPECT_TRUE(object->transform().IsChildOf(canvas->transform()));
    };
    // The parentheses are needed: without them the call to Get would bind to f.member before ->*
    // is applied.
    for (const ObjectField& f : kScreensFields)
        check(f.name, (screens->*f.member).Get());
    for (const OpenWorldField& f : kOpenWorldFields)
        check(f.name, (screens->OpenWoldData.*f.member).Get());
    const OpenWorldUI& world = screens->OpenWoldData;
    // These fields refer to components, so the name to check is that of the object carrying each
    // one.
    const std::pair<const char*, const engine::Component*> components[] = {
        {"NosCountText", screens->NosCountText.Get()},
        {"NosFill_B", screens->NosFill_B.Get()},
        {"fuelBar", screens->fuelBar.Get()},
        {"ObjectiveText", screens->ObjectiveText.Get()},
        {"CoinBarText", screens->CoinBarText.Get()},
        {"CashText", world.CashText.Get()},
        {"MissionStatmentText", world.MissionStatmentText.Get()},
        {"displayText", world.displayText.Get()},
    };
    // A null component is passed on as a null object, so check reports it by name instead of the
    // loop dereferencing it.
    for (const auto& [name, component] : components)
        check(name, component ? &component->gameObject() : nullptr);
    // Compared by identity because the minimap has a canvas of its own, and check would demand
    // that it lie below the gameplay canvas.
    EXPECT_EQ(screens->MiniMap.Get(), minimap);

    // The texts sit on the panels they belong to.
    EXPECT_TRUE(screens->NosCountText->transform().IsChildOf(screens->NosButton->transform()));
    EXPECT_TRUE(
        screens->ObjectiveText->transform().IsChildOf(screens->ObjectivePannel->transform()));
    for (const engine::Text* text : {world.CashText.Get(), world.MissionStatmentText.Get()})
        EXPECT_TRUE(text->transform().IsChildOf(world.CallManager->transform()));
    EXPECT_TRUE(world.displayText->transform().IsChildOf(world.CheckPointBar->transform()));
    EXPECT_TRUE(screens->FuelInner->transform().IsChildOf(screens->OutOfFuel->transform()));
    EXPECT_TRUE(screens->error->transform().IsChildOf(screens->OutOfFuel->transform()));
    for (const Ref<GameObject>* part : {&screens->Mob_1stScreen, &screens->MobileOffBtn,
                                        &screens->CarSection, &screens->heliSection})
        EXPECT_TRUE((*part)->transform().IsChildOf(screens->Mobile->transform()));
    // A bar that shows its level by fill amount needs the Filled image type; with another type the
    // amount would not change what is drawn.
    EXPECT_EQ(screens->fuelBar->type, engine::ImageType::Filled);
    EXPECT_EQ(screens->fuelBar->fillMethod, engine::FillMethod::Horizontal);
    EXPECT_EQ(screens->NosFill_B->type, engine::ImageType::Filled);

    // An exact count, since the position of a button in this list decides the reward code expected
    // of it in the button test.
    ASSERT_EQ(screens->RewardButtons.size(), 5u);
    EXPECT_GE(screens->StuntEffects.size(), 3u);
    EXPECT_LE(screens->StuntEffects.size(), 4u);
    for (const auto* list : {&screens->RewardButtons, &screens->StuntEffects})
        for (const Ref<GameObject>& object : *list) {
            ASSERT_TRUE(object);
            EXPECT_TRUE(object->transform().IsChildOf(canvas->transform()));
        }

    // The components the panels carry, wired to their own widgets.
    const auto* loader = screens->Loading->GetComponent<kit::SceneLoader>();
    // Asserts rather than expects, because the lines after it dereference the loader and its bar.
    // The same pattern guards the mission bar and the ad timer below.
    ASSERT_NE(loader, nullptr);
    ASSERT_TRUE(loader->progressBar);
    EXPECT_TRUE(loader->progressBar->transform().IsChildOf(screens->Loading->transform()));
    const auto* missionBar = screens->FakeLoadingForMission->GetComponent<LoadingScreenForMision>();
    ASSERT_NE(missionBar, nullptr);
    ASSERT_TRUE(missionBar->loadingSlider);
    EXPECT_TRUE(missionBar->loadingSlider->transform().IsChildOf(
        screens->FakeLoadingForMission->transform()));
    const auto* adTimer = screens->AdPanel->GetComponent<Countdowntimer>();
    ASSERT_NE(adTimer, nullptr);
    ASSERT_TRUE(adTimer->countdountext);
    EXPECT_TRUE(adTimer->countdountext->transform().IsChildOf(screens->AdPanel->transform()));

    // Only the coin bar, the fuel bar and the pause button show during play at the start.
    for (const Ref<GameObject>& object : Hideable()) {
        SCOPED_TRACE(PathOf(*object));
        // Looks at the hierarchy and not at the object's own flag, so a piece that is itself
        // active passes as long as a parent hides it.
        EXPECT_FALSE(object->activeInHierarchy());
    }
    // Checked separately because Hideable leaves these two out.
    EXPECT_FALSE(screens->FuelInner->activeInHierarchy());
    EXPECT_FALSE(screens->Mob_1stScreen->activeInHierarchy());
    EXPECT_TRUE(screens->fuelBar->gameObject().activeInHierarchy());
    EXPECT_TRUE(screens->CoinBarText->gameObject().activeInHierarchy());
    // A stronger check than being active: CanClick also fails when something else covers the
    // button.
    EXPECT_TRUE(engine::CanClick(*engine, "GameplayCanvas/PauseButton").ok());
    // The fades never take a touch.
    EXPECT_FALSE(world.FadeImage->GetComponent<engine::Image>()->raycastTarget);
}

// What the scene wires to the level manager and the mission timer, and panels built on a
// canvas with no controls under them.
TEST_F(GameplayPanelsTest, ReturnsTheDisplaysOtherComponentsAreWiredTo) {
    // A second canvas and a second screens component, apart from those of the fixture. The new
    // screens object stays inactive for the whole test, since what is tested is the struct the
    // builder returns and the fields it fills.
    GameObject* bare = engine::CreateCanvas(*engine, "BareCanvas");
    GameObject* uiObject = Create("OtherScreens");
    uiObject->SetActive(false);
    auto* other = uiObject->AddComponent<Screens>();
    const GameplayPanels built = BuildGameplayPanels(*engine, bare->transform(), *other);

    ASSERT_TRUE(built.coinBar);
    EXPECT_TRUE(other->CoinBarText->transform().IsChildOf(built.coinBar->transform()));
    // The first text found under the coin bar must be the coin text itself, so a component that
    // searches the bar for its text gets the same object as the field.
    EXPECT_EQ(built.coinBar->GetComponentInChildren<engine::Text>(), other->CoinBarText.Get());
    EXPECT_EQ(built.timerObject.Get(), other->OpenWoldData.CounterPanel.Get());
    ASSERT_TRUE(built.timerText);
    EXPECT_TRUE(built.timerText->transform().IsChildOf(built.timerObject->transform()));
    EXPECT_EQ(built.timerText->text(), "00:00:000");
    ASSERT_TRUE(built.offerCountdownText);
    EXPECT_TRUE(built.offerCountdownText->transform().IsChildOf(
        other->OpenWoldData.CallManager->transform()));
    // Both routes to the ad countdown text must lead to the same object; two separate texts would
    // let one of them stand still while the other counts.
    EXPECT_EQ(built.adCountdownText.Get(),
              other->AdPanel->GetComponent<Countdowntimer>()->countdountext.Get());
    // Without controls to ride on, the nitro pieces go straight on the canvas.
    for (const GameObject* nitro : {other->NosButton.Get(), other->NosBtn_B.Get()})
        EXPECT_TRUE(nitro->transform().IsChildOf(bare->transform()));
}

// Driven by a table: each case names what to show, which button to click and what must then hold.
// The run lambda resets most of the state between cases, but not the current level, so the order
// of the cases that read it matters.
TEST_F(GameplayPanelsTest, ButtonsReachTheirOperations) {
    PrefsManager::SetCoinsValue(0);
    auto shown = [](const Ref<GameObject>& object) { return object->activeInHierarchy(); };
    auto logged = [](const char* fragment) { return engine::log::Contains(fragment); };
    // The gameplay and menu scenes are not in this test's build, so leaving names the scene
    // of its route that it could not load.
    HandSceneRoutes(*engine);
    // The quotes are part of the fragment, so the scene name must appear whole and not as a piece
    // of a longer one.
    auto restarts = [&] { EXPECT_TRUE(logged("'GamePlay_ZQ'")); };
    auto goesHome = [&] { EXPECT_TRUE(logged("'MenuScene_ZQ'")); };
    const OpenWorldUI& world = screens->OpenWoldData;
    // The objects in show are switched on in order, so an outer panel comes first and the part
    // holding the button last. The expect function runs after the click has settled.
    struct Case {
        std::vector<Ref<GameObject>> show;
        std::string button;  // below the last shown object, or on the canvas
        std::function<void()> expect;
    };
    // The lambdas capture by reference, so they read the state of the screens at the moment they
    // are run, not when this table is built.
    const std::vector<Case> cases = {
        {{}, "PauseButton", [&] { EXPECT_TRUE(shown(screens->Pause)); }},
        {{screens->Pause}, "Card/Resume", [&] { EXPECT_FALSE(shown(screens->Pause)); }},
        {{screens->Pause}, "Card/Restart", restarts},
        {{screens->Pause}, "Card/Home", goesHome},
        {{screens->Fail}, "Card/Restart", restarts},
        {{screens->Fail}, "Card/Home", goesHome},
        {{screens->DeadPanel}, "Card/Restart", restarts},
        {{screens->DeadPanel}, "Card/Home", goesHome},
        // A challenge level's end: Next moves on a level, Replay keeps it; each leaves behind
        // the loading panel.
        {{screens->Complete},
         "Card/Next",
         [&] {
             EXPECT_EQ(PrefsManager::GetCurrentLevel(), 2);
             EXPECT_TRUE(shown(screens->Loading));
         }},
        {{screens->Complete},
         "Card/Replay",
         [&] {
             // Still 2 because the Next case before it moved the level on and nothing resets it in
             // between. Moving this case ahead of that one, or running it alone, would break the
             // expectation.
             EXPECT_EQ(PrefsManager::GetCurrentLevel(), 2);
             EXPECT_TRUE(shown(screens->Loading));
         }},
        {{screens->Complete}, "Card/Home", [&] { EXPECT_TRUE(shown(screens->Loading)); }},
        {{screens->VictoryPanel},
         "Card/Continue",
         [&] { EXPECT_FALSE(shown(screens->VictoryPanel)); }},
        {{screens->VictoryPanel}, "Card/Home", goesHome},
        {{screens->ObjectivePannel},
         "Card/OK",
         [&] { EXPECT_FALSE(shown(screens->ObjectivePannel)); }},
        {{world.CallManager},
         "Accept",
         [&] {
             EXPECT_FALSE(shown(world.CallManager));
             EXPECT_TRUE(shown(screens->FakeLoadingForMission));
         }},
        {{world.CallManager},
         "Reject",
         [&] {
             EXPECT_FALSE(shown(world.CallManager));
             EXPECT_TRUE(shown(screens->GetOutCar));
         }},
        {{world.MissionComplete},
         "Card/Continue",
         [&] { EXPECT_FALSE(shown(world.MissionComplete)); }},
        {{world.Wasted}, "Continue", [&] { EXPECT_FALSE(shown(world.Wasted)); }},
        {{screens->OutOfFuel, screens->FuelInner},
         "Refuel",
         [&] {
             // Reached because run has set the coins to 0, so the refuel cannot be paid for and
             // the error takes the place of the inner part.
             EXPECT_TRUE(shown(screens->error));
             EXPECT_FALSE(shown(screens->FuelInner));
         }},
        {{screens->OutOfFuel, screens->FuelInner},
         "WatchVideo",
         [&] { EXPECT_EQ(rewards->codes, std::vector<int>{4}); }},
        {{screens->OutOfFuel, screens->FuelInner},
         "Close",
         [&] { EXPECT_FALSE(shown(screens->OutOfFuel)); }},
        {{screens->OutOfFuel, screens->error},
         "OK",
         [&] {
             EXPECT_FALSE(shown(screens->error));
             EXPECT_TRUE(shown(screens->FuelInner));
         }},
        {{screens->AdPanel}, "Close", [&] { EXPECT_FALSE(shown(screens->AdPanel)); }},
    };
    // Runs one case from a clean start: hide everything, reset the shared values, show the panels,
    // step a frame, click, then check. The button may still be hidden when it is passed in,
    // because it is needed only after its panel is shown.
    auto run = [&](const std::vector<Ref<GameObject>>& show, GameObject* button,
                   const std::function<void()>& expect) {
        HideAll();
        // Set back to normal speed so that a panel that stopped time in one case does not carry
        // over into the next.
        engine->SetTimeScale(1.0f);
        // The paying panels (the victory and mission-complete ones) pay on opening; the fuel
        // panel's cases need too few coins to refuel.
        PrefsManager::SetCoinsValue(0);
        // Clearing the log and the codes ties what expect finds to this case. Without it, a
        // restart message from the pause panel would also satisfy the restart check of the fail
        // panel.
        engine::log::ClearCaptured();
        rewards->codes.clear();
        for (const Ref<GameObject>& object : show)
            object->SetActive(true);
        // HideAll has left FuelInner on, while the error replaces it in real use. Switching it off
        // here also gives the OK case meaning: FuelInner can only be seen afterwards if the click
        // brought it back.
        if (screens->error->activeSelf())
            screens->FuelInner->SetActive(false);
        StepFrame();
        ClickAndSettle(*button);
        expect();
    };
    for (const Case& c : cases) {
        // The button is searched below the last shown object. For {OutOfFuel, FuelInner} and
        // "Refuel" that is directly under FuelInner; with nothing to show, the path starts at the
        // canvas.
        GameObject* button = c.show.empty() ? OnCanvas(c.button) : Child(c.show.back(), c.button);
        ASSERT_NE(button, nullptr) << c.button;
        SCOPED_TRACE(PathOf(*button));
        run(c.show, button, c.expect);
    }
    // Each reward button asks for the video of its own offer.
    for (size_t i = 0; i < screens->RewardButtons.size(); ++i) {
        const Ref<GameObject>& button = screens->RewardButtons[i];
        SCOPED_TRACE(PathOf(*button));
        // The button is both the thing shown and the thing clicked, since HideAll switches it off
        // too. The expected code is 20 plus the index: the first button asks for 20, the fifth for
        // 24. The cast avoids a narrowing conversion inside the braces, which build a vector of
        // one element.
        run({button}, button.Get(),
            [&] { EXPECT_EQ(rewards->codes, std::vector<int>{20 + static_cast<int>(i)}); });
    }
}

// Follows one phone session from start to end without resetting, so each round of the loop relies
// on the Back click of the round before it to have returned to the first screen.
TEST_F(GameplayPanelsTest, PhoneOpensEachSectionAndBackReturnsToTheFirstScreen) {
    ClickAndSettle(*screens->MobileOnBtn);
    ASSERT_TRUE(screens->Mobile->activeInHierarchy());
    ASSERT_TRUE(screens->Mob_1stScreen->activeInHierarchy());
    ASSERT_TRUE(screens->MobileOffBtn->activeInHierarchy());
    // The labels are the names of the buttons on the first screen, each paired with the section it
    // must open.
    const std::pair<const char*, Ref<GameObject>> sections[] = {
        {"Cars", screens->CarSection},
        {"Bicycles", screens->BiCycleSection},
        {"Motorbikes", screens->BikeSection},
        {"Helicopters", screens->heliSection},
    };
    for (const auto& [label, section] : sections) {
        SCOPED_TRACE(label);
        ClickAndSettle(*Child(screens->Mob_1stScreen, label));
        EXPECT_TRUE(section->activeInHierarchy());
        EXPECT_FALSE(screens->Mob_1stScreen->activeInHierarchy());
        for (const auto& [otherLabel, other] : sections)
            if (other != section) {
                // Checks the object's own flag, so a section left switched on is noticed even if
                // something above it were hidden.
                EXPECT_FALSE(other->activeSelf()) << otherLabel;
            }
        ClickAndSettle(*Child(section, "Back"));
        EXPECT_FALSE(section->activeSelf());
        EXPECT_TRUE(screens->Mob_1stScreen->activeInHierarchy());
    }
    // Closing from inside a section leaves the next opening on the first screen.
    ClickAndSettle(*Child(screens->Mob_1stScreen, "Cars"));
    ClickAndSettle(*screens->MobileOffBtn);
    EXPECT_FALSE(screens->Mobile->activeSelf());
    // With the phone closed, the hierarchy check would be false for anything inside it. The
    // section's own flag shows that closing really reset it, which is what lets the phone reopen
    // on the first screen.
    EXPECT_FALSE(screens->CarSection->activeSelf());
    EXPECT_TRUE(screens->MobileOnBtn->activeInHierarchy());
    ClickAndSettle(*screens->MobileOnBtn);
    EXPECT_TRUE(screens->Mob_1stScreen->activeInHierarchy());
}

// A panel that stops play takes every touch; the mission's loading bar lets play go on.
TEST_F(GameplayPanelsTest, PanelsThatStopPlayCoverTheControls) {
    const std::string stick = "GameplayCanvas/ThirdPersonControls/Joystick";
    const std::vector<std::string> underneath = {stick, "GameplayCanvas/ThirdPersonControls/Jump",
                                                 "GameplayCanvas/PauseButton",
                                                 "GameplayCanvas/MobileOnBtn"};
    // The baseline: each control can be clicked while no panel is open, so a Covered result later
    // on is down to the panel that was opened.
    for (const std::string& path : underneath)
        ASSERT_TRUE(engine::CanClick(*engine, path).ok()) << path;

    const OpenWorldUI& world = screens->OpenWoldData;
    // Opens one panel at a time and closes it again at the end of the round, so that no panel
    // passes thanks to another one still lying over the controls.
    for (const Ref<GameObject>& panel :
         {screens->Pause, screens->Fail, screens->DeadPanel, screens->Complete,
          screens->VictoryPanel, screens->ObjectivePannel, world.MissionComplete, world.Wasted,
          screens->OutOfFuel, screens->Mobile, screens->Loading}) {
        SCOPED_TRACE(panel->name());
        panel->SetActive(true);
        StepFrame();
        // Asks for the Covered failure in particular. A control that was merely hidden or missing
        // would fail with another reason, and that would not show that the panel takes the touch.
        for (const std::string& path : underneath)
            EXPECT_EQ(engine::CanClick(*engine, path).failure, engine::UiFailure::Covered) << path;
        panel->SetActive(false);
    }

    screens->FakeLoadingForMission->SetActive(true);
    StepFrame();
    for (const std::string& path : underneath)
        EXPECT_TRUE(engine::CanClick(*engine, path).ok()) << path;
    // A click on the joystick's spot really reaches it, not the pause panel's backdrop.
    screens->FakeLoadingForMission->SetActive(false);
    screens->Pause->SetActive(true);
    StepFrame();
    EXPECT_EQ(engine::Click(*engine, stick).failure, engine::UiFailure::Covered);
}

// Each panel as a player sees it, on a desktop window and on a phone-shaped screen: its
// buttons and texts lie on the screen, none overlaps another, and each button can be tapped.
TEST_F(GameplayPanelsTest, PanelButtonsFitDesktopAndPhoneScreens) {
    const OpenWorldUI& world = screens->OpenWoldData;
    // In each view the first entry is the outer panel, from which the widgets are collected, and
    // the last one names the view in failure messages. Parts shown inside a panel follow it.
    std::vector<std::vector<Ref<GameObject>>> views = {
        {screens->Pause},
        {screens->Fail},
        {screens->DeadPanel},
        {screens->Complete},
        {screens->VictoryPanel},
        {screens->ObjectivePannel},
        {world.MissionComplete},
        {world.Wasted},
        {world.CallManager},
        {screens->AdPanel},
        {screens->OutOfFuel},
        {screens->OutOfFuel, screens->error},
        {screens->Mobile, screens->MobileOffBtn},
        {screens->Loading},
        {screens->FakeLoadingForMission},
    };
    // Adds one view for each phone section, which makes 19 views, each measured at two screen
    // sizes.
    for (const Ref<GameObject>* section : {&screens->CarSection, &screens->BiCycleSection,
                                           &screens->BikeSection, &screens->heliSection})
        views.push_back({screens->Mobile, screens->MobileOffBtn, *section});

    for (const Vec2 screen : {Vec2(1280, 720), Vec2(2340, 1080)}) {
        // The size is set before the views are shown and a frame stepped, so the rectangles read
        // below belong to this screen and not to the previous one.
        engine->input().SetScreenSize(screen);
        for (const auto& view : views) {
            HideAll();
            for (const Ref<GameObject>& object : view)
                object->SetActive(true);
            // The error and the inner part of the fuel popup take turns in play. Leaving both on
            // would measure a state the player does not get, with two sets of widgets in one
            // popup.
            if (screens->error->activeSelf())
                screens->FuelInner->SetActive(false);
            // The same rule for the phone: an open section replaces the first screen, which
            // HideAll has just switched on.
            for (const Ref<GameObject>* section : {&screens->CarSection, &screens->BiCycleSection,
                                                   &screens->BikeSection, &screens->heliSection})
                if ((*section)->activeSelf())
                    screens->Mob_1stScreen->SetActive(false);
            StepFrame();
            SCOPED_TRACE(PathOf(*view.back()) + " on " + std::to_string(int(screen.x)) + "x" +
                         std::to_string(int(screen.y)));

            // The buttons and the texts that are not a button's label.
            std::vector<const GameObject*> elements;
            for (const engine::Button* b : view.front()->GetComponentsInChildren<engine::Button>())
                elements.push_back(&b->gameObject());
            // An input field counts whole: its text and its placeholder share its box.
            for (const engine::InputField* f :
                 view.front()->GetComponentsInChildren<engine::InputField>())
                elements.push_back(&f->gameObject());
            // A label lies inside its button and would be reported as overlapping it, so texts
            // whose direct parent is a button or an input field are skipped. A text nested deeper
            // counts as an element of its own.
            for (const engine::Text* t : view.front()->GetComponentsInChildren<engine::Text>())
                if (!t->transform().parent()->gameObject().GetComponent<engine::Button>() &&
                    !t->transform().parent()->gameObject().GetComponent<engine::InputField>())
                    elements.push_back(&t->gameObject());
            // Without this, a panel in which nothing was found would pass, because the loops below
            // would have nothing to check.
            ASSERT_FALSE(elements.empty());
            for (size_t i = 0; i < elements.size(); ++i) {
                const GameObject& e = *elements[i];
                const Rect r = ScreenRectOf(e);
                EXPECT_TRUE(OnScreen(r, screen)) << PathOf(e) << " lies off the screen";
                // Comparing with earlier elements only visits each pair once and never compares an
                // element with itself: four elements give six comparisons.
                for (size_t j = 0; j < i; ++j)
                    EXPECT_FALSE(Overlap(r, ScreenRectOf(*elements[j])))
                        << PathOf(e) << " overlaps " << PathOf(*elements[j]);
                // Lying on the screen is not enough for a button; this also makes sure that
                // nothing on top of it takes the tap.
                if (e.GetComponent<engine::Button>()) {
                    const engine::ClickResult tap = engine::CanClick(*engine, PathOf(e));
                    EXPECT_TRUE(tap.ok()) << tap.message;
                }
            }
        }
    }
}

// The pieces shown during play (and the popups that leave play running) never lie over a
// control of a mode they can be shown with, nor over one another, so none of them steals a
// touch; nor under the banner ads at the top and bottom of the screen, which are drawn over
// the game. Desktop windows (16:9, 16:10) and a phone-shaped screen.
TEST_F(GameplayPanelsTest, PlayPiecesStayClearOfTheControls) {
    const OpenWorldUI& world = screens->OpenWoldData;
    // A control with the mode layer it shows with (none: shown in every mode).
    struct Control {
        const GameObject* object;
        const GameObject* mode;
    };
    // Starts with the controls that are measured by hand; those inside the mode layers are added
    // by the loop below. A null mode here makes a control count against each piece, whatever layer
    // the piece is in.
    std::vector<Control> controls = {{Child(minimap, "MiniMap"), nullptr},
                                     {screens->CharacterHelathBar.Get(), nullptr},
                                     {screens->MobileOnBtn.Get(), nullptr},
                                     {screens->GetInCar.Get(), screens->ThirdPersonControls.Get()},
                                     {screens->GetOutCar.Get(), screens->controls.Get()},
                                     {screens->CarMetter.Get(), screens->controls.Get()},
                                     {Child(screens->MetterForBike, "Dial"), nullptr}};
    // The layers that hold the controls of each way of moving. A control or piece below one of
    // them is compared with others of the same layer or of no layer.
    const std::vector<const GameObject*> modes = {
        screens->ThirdPersonControls.Get(), screens->controls.Get(), screens->HeliCanvas.Get(),
        screens->BikeControl.Get(), screens->BiCycleControls.Get()};
    for (const GameObject* mode : modes) {
        for (const engine::Selectable* s : mode->GetComponentsInChildren<engine::Selectable>(true))
            controls.push_back({&s->gameObject(), mode});
        for (const engine::OnScreenStick* s :
             mode->GetComponentsInChildren<engine::OnScreenStick>(true))
            controls.push_back({&s->gameObject(), mode});
    }
    // Finds the layer a piece lies in by its place in the hierarchy. Null means it lies outside
    // all of them and may therefore be seen together with any mode.
    auto modeOf = [&](const GameObject& piece) -> const GameObject* {
        for (const GameObject* mode : modes)
            if (piece.transform().IsChildOf(mode->transform()))
                return mode;
        return nullptr;
    };

    // These are measured where they lie without being switched on, so the test does not depend on
    // which of them could be open at once. Taking the front reward button needs a list that is not
    // empty.
    const std::vector<const GameObject*> pieces = {OnCanvas("PauseButton"),
                                                   OnCanvas("coinBar"),
                                                   OnCanvas("FuelGauge"),
                                                   world.CounterPanel.Get(),
                                                   world.CheckPointBar.Get(),
                                                   screens->RewardButtons.front().Get(),
                                                   world.CallManager.Get(),
                                                   screens->AdPanel.Get(),
                                                   screens->NosButton.Get(),
                                                   screens->NosBtn_B.Get(),
                                                   &screens->NosFill_B->gameObject()};
    // A placement describes where a banner goes, and its rectangle is worked out for each screen
    // size inside the loop.
    const engine::ScreenPlaceholder banners[] = {
        kit::ads::Placement(kit::ads::AdViewPosition::TopCenter, kit::ads::AdSize::Banner()),
        kit::ads::Placement(kit::ads::AdViewPosition::BottomCenter, kit::ads::AdSize::Banner())};
    for (const Vec2 screen :
         {Vec2(1280, 720), Vec2(1280, 800), Vec2(1920, 1200), Vec2(2340, 1080)}) {
        engine->input().SetScreenSize(screen);
        StepFrame();
        SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
        for (size_t i = 0; i < pieces.size(); ++i) {
            ASSERT_NE(pieces[i], nullptr) << i;
            const GameObject& piece = *pieces[i];
            const GameObject* pieceMode = modeOf(piece);
            const Rect r = ScreenRectOf(piece);
            EXPECT_TRUE(OnScreen(r, screen)) << PathOf(piece) << " lies off the screen";
            for (const engine::ScreenPlaceholder& banner : banners)
                EXPECT_FALSE(Overlap(r, banner.ScreenRect(screen)))
                    << PathOf(piece) << " lies under a banner ad";
            for (const Control& c : controls) {
                ASSERT_NE(c.object, nullptr);
                // Two things can meet on the screen unless they belong to different layers. A
                // piece in BikeControl is not compared with a control in HeliCanvas, while a piece
                // outside the layers, such as the pause button, is compared with all the controls.
                const bool together = !pieceMode || !c.mode || c.mode == pieceMode;
                // A piece can also be among the collected controls, for instance a button inside a
                // mode layer, and a rectangle would always overlap itself.
                if (c.object != &piece && together) {
                    EXPECT_FALSE(Overlap(r, ScreenRectOf(*c.object)))
                        << PathOf(piece) << " overlaps " << PathOf(*c.object);
                }
            }
            // Applies the same layer rule among the pieces, visiting each pair once: 11 pieces
            // give at most 55 comparisons for each screen size.
            for (size_t j = 0; j < i; ++j) {
                const GameObject* otherMode = modeOf(*pieces[j]);
                if (!pieceMode || !otherMode || pieceMode == otherMode) {
                    EXPECT_FALSE(Overlap(r, ScreenRectOf(*pieces[j])))
                        << PathOf(piece) << " overlaps " << PathOf(*pieces[j]);
                }
            }
        }
    }
}

}  // namespace
}  // namespace citydrive::content
