/*
 * Builds the gameplay canvas over a small scene and drives it with clicks, touches and keys,
 * checking what reaches the game manager, the kits and the gauges. The fixture creates the player,
 * cameras, minimap and managers first, keeps both manager objects inactive while the canvas is
 * built, then wakes them and records the statuses announced. Tests name widgets by pointers to
 * members of Screens or by path, and click the path or touch the widget's screen position. Frames
 * are stepped between an action and its check, since the UI and its readers do their work there.
 * The two-wheeler input lives in static GameManager fields, which outlast a single fixture.
 */
#include "content/GameplayCanvas.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Image.h"
#include "engine/ui/OnScreenStick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchPad.h"
#include "engine/ui/UiDriver.h"
#include "engine/ui/UiFactory.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/UiManagerObject_ZQ.h"
#include "kit/car/CarController.h"
#include "kit/car/CarFactory.h"
#include "kit/character/ThirdPersonCamera.h"
#include "kit/character/ThirdPersonController.h"
#include "kit/hud/HUDNavigationSystem.h"
#include "kit/minimap/MinimapCanvas.h"
#include "kit/motorbike/BikeCamera.h"
#include "kit/motorbike/FollowedBike.h"
#include "tests/content/ScreensFields.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace citydrive::content {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vec2;
using engine::Vec3;
using Screens = UiManagerObject_ZQ;

using testing::kScreensFields;
using testing::ScreensField;

class GameplayCanvasTest : public engine::testing::EngineFixture {
  protected:
    void SetUp() override {
        engine::log::SetEnabled(false);
        GameObject* ground = Create("Ground");
        // The box is one unit high, so a centre at -0.5 puts its top at -0.5 + 0.5 = 0, the height
        // the scene stands on.
        ground->transform().SetPosition(Vec3(0, -0.5f, 0));
        ground->AddComponent<engine::BoxCollider>()->SetSize(Vec3(200, 1, 200));

        player = Create("Player");
        controller = player->AddComponent<kit::ThirdPersonController>();
        GameObject* tpsCamera = Create("TpsCamera");
        camera = tpsCamera->AddComponent<kit::ThirdPersonCamera>();
        camera->target = &player->transform();
        bikeCamera = Create("BikeCamera")->AddComponent<kit::BikeCamera>();
        minimap = engine::CreateCanvas(*engine, "MinimapCanvas", -1);
        auto* map = minimap->AddComponent<kit::MinimapCanvas>();
        auto* hud = Create("HUDNavigationSystem")->AddComponent<kit::HUDNavigationSystem>();

        // Both asleep until the canvas is built, as the scene builds them.
        GameObject* uiObject = Create("UiManager");
        // The object is switched off before the component is added, so the component is never
        // attached to an active object.
        uiObject->SetActive(false);
        screens = uiObject->AddComponent<Screens>();
        GameObject* managerObject = Create("GameManager");
        managerObject->SetActive(false);
        manager = managerObject->AddComponent<GameManager>();
        manager->TPSPlayer = player;
        manager->Controller = controller;
        manager->TpsCamera = tpsCamera;
        manager->VehicleCamera = Create("VehicleCamera");
        manager->canvasController = map;
        manager->System = hud;
        manager->bikeCamera = bikeCamera;

        // The builder writes into the screens' references and connects widgets to the controller
        // and cameras, so all of these must exist by now. The two manager objects wake only
        // afterwards, when the references are filled.
        canvas = BuildGameplayCanvas(*engine, *screens, {controller, camera, bikeCamera, minimap});
        uiObject->SetActive(true);
        managerObject->SetActive(true);
        // Added after the activations above, so whatever they announce directly is not recorded.
        // Later statuses are, including any from the frame stepped below, which is why a test
        // clears the list before it counts.
        GameManager::OnVehicleInteraction.AddListener(
            [this](PlayerStatus status) { announced.push_back(status); }, managerObject);
        StepFrame();
    }

    // Takes a pointer to member, so one table of fields can be applied to this fixture's screens.
    // The result is null when the reference is not set.
    GameObject* Get(const Ref<GameObject> Screens::*member) const {
        return (screens->*member).Get();
    }
    // Walks from the object up to the root and puts each parent's name in front, giving for
    // instance "GameplayCanvas/GetInCar". The root's own name is part of the path.
    static std::string PathOf(const GameObject& object) {
        std::string path = object.name();
        for (const engine::Transform* t = object.transform().parent(); t; t = t->parent())
            path = t->gameObject().name() + "/" + path;
        return path;
    }
    // Clicks through the UI as a player would and lets the switch run.
    void ClickAndSettle(const Ref<GameObject> Screens::*member) {
        // A failed ASSERT returns from this helper only; the calling test carries on with its own
        // checks.
        const engine::ClickResult click = engine::Click(*engine, PathOf(*Get(member)));
        ASSERT_TRUE(click.ok()) << click.message;
        StepFrames(2);
        // Real time is moved on separately from the stepped frames, and the frame after it lets
        // the game see the new time.
        AdvanceRealTime(0.1);
        StepFrame();
    }

    GameObject* player = nullptr;
    kit::ThirdPersonController* controller = nullptr;
    kit::ThirdPersonCamera* camera = nullptr;
    kit::BikeCamera* bikeCamera = nullptr;
    GameObject* minimap = nullptr;
    Screens* screens = nullptr;
    GameManager* manager = nullptr;
    GameObject* canvas = nullptr;
    // Statuses in the order they were announced, kept until a test clears them.
    std::vector<PlayerStatus> announced;
};

TEST_F(GameplayCanvasTest, FillsEveryScreenReferenceAndWiresTheKits) {
    for (const ScreensField& f : kScreensFields) {
        SCOPED_TRACE(f.name);
        GameObject* object = Get(f.member);
        // Has to stop the test when null, since the next lines dereference the object.
        ASSERT_NE(object, nullptr);
        // The object must bear the field's name, so a reference that is set but points at the
        // wrong widget fails too.
        EXPECT_EQ(object->name(), f.name);
        EXPECT_TRUE(object->transform().IsChildOf(canvas->transform()));
    }
    // Checked apart from the table because the minimap is a canvas of its own, made in SetUp, and
    // not a child of the gameplay canvas.
    EXPECT_EQ(screens->MiniMap.Get(), minimap);
    // Drawn over the maps.
    EXPECT_GT(canvas->GetComponent<engine::Canvas>()->sortingOrder,
              minimap->GetComponent<engine::Canvas>()->sortingOrder);

    // The kits read the canvas's widgets.
    ASSERT_TRUE(controller->joystick);
    EXPECT_TRUE(
        controller->joystick->transform().IsChildOf(screens->ThirdPersonControls->transform()));
    ASSERT_TRUE(camera->touchPad);
    EXPECT_TRUE(camera->touchPad->transform().IsChildOf(screens->ThirdPersonControls->transform()));
    for (const engine::Transform* gauge :
         {&bikeCamera->speedText->transform(), &bikeCamera->gearText->transform(),
          bikeCamera->rpmNeedle.Get()})
        EXPECT_TRUE(gauge->IsChildOf(screens->MetterForBike->transform()));

    // What a player on foot sees at the start.
    for (const ScreensField& f : kScreensFields) {
        if (!f.canvasLayer)
            continue;  // the panels' start is the panels test's
        SCOPED_TRACE(f.name);
        const std::string name = f.name;
        // A layer that is not in this list must be inactive. The car and motorbike gauges are
        // listed although the player is on foot: their parent groups stay active and are hidden by
        // transparency, which activeInHierarchy does not show.
        const bool shown = name == "ThirdPersonControls" || name == "CharacterHelathBar" ||
                           name == "MobileOnBtn" || name == "FadeImageForTPS" ||
                           name == "controls" || name == "MetterForBike" || name == "HandBrake" ||
                           name == "CarMetter" || name == "CarDriftBtn" || name == "NosBtnInCar";
        EXPECT_EQ(Get(f.member)->activeInHierarchy(), shown);
    }
    for (GameObject* layer : {screens->controls.Get(), screens->MetterForBike.Get()}) {
        // These two groups hide through their effective CanvasGroup state. Zero alpha alone would
        // leave an invisible layer that still catches touches, so blocksRaycasts has to be off as
        // well.
        const auto effect = engine::CanvasGroup::At(*layer);
        EXPECT_EQ(effect.alpha, 0.0f) << layer->name();
        EXPECT_FALSE(effect.blocksRaycasts) << layer->name();
    }
    // The covers never take a touch: the on-foot stick stays usable under the start fade.
    EXPECT_TRUE(engine::CanClick(*engine, PathOf(controller->joystick->gameObject())).ok());
}

TEST_F(GameplayCanvasTest, EnterAndLeaveButtonsRunTheGameManagersSwitches) {
    manager->CurrentCar = Create("ParkedCar");
    struct Case {
        Ref<GameObject> Screens::*button;
        std::optional<PlayerStatus> announced;  // none: the button does nothing yet
    };
    // The cases share one manager and run in order, each starting from the state the one before
    // left. GetOutCar must therefore directly follow GetInCar to make a round trip.
    const Case cases[] = {
        {&Screens::GetInCar, PlayerStatus::CarDriving},
        {&Screens::GetOutCar, PlayerStatus::ThirdPerson},
        {&Screens::GetInBike, PlayerStatus::BikeDriving},
        {&Screens::GetInBiCycle, PlayerStatus::BiCycleDriving},
        {&Screens::GetInCarOnVideo, std::nullopt},
        {&Screens::GetInBikeOnVideo, std::nullopt},
        {&Screens::GetInBiCycleOnVideo, std::nullopt},
        {&Screens::HeliGetInOnVideo, std::nullopt},
    };
    for (const Case& c : cases) {
        GameObject* button = Get(c.button);
        SCOPED_TRACE(button->name());
        // Shown by hand, so that the click does not depend on whether the current state offers
        // this button.
        button->SetActive(true);
        // Drops what setup or the previous case announced, so the comparison below sees this click
        // alone.
        announced.clear();
        ClickAndSettle(c.button);
        if (c.announced) {
            // Comparing with a one-element list also rejects a status that is announced twice.
            EXPECT_EQ(announced, std::vector<PlayerStatus>{*c.announced});
            EXPECT_EQ(manager->TpsStatus, *c.announced);
        } else {
            EXPECT_TRUE(announced.empty());
            // A button without a switch stays visible after the click, so the test hides it to
            // keep it out of the next case's way.
            EXPECT_TRUE(button->activeSelf());
            button->SetActive(false);
        }
    }
    // The car round trip left the screens in the on-foot state; getting in hid the button.
    EXPECT_FALSE(screens->GetInCar->activeSelf());
}

TEST_F(GameplayCanvasTest, HoldButtonsWorkTheInputsTheKitsRead) {
    kit::CarController* car =
        kit::CreateCar(*engine, {}, Vec3(0, 0.5f, 10))->GetComponent<kit::CarController>();
    // The group starts transparent and lets raycasts through, so a touch on its buttons would miss
    // them until it is made visible. The on-foot layer goes off so that its widgets cannot take
    // the touch instead.
    UiManagerObject_ZQ::SetGroupVisible(*screens->controls, true);
    screens->ThirdPersonControls->SetActive(false);
    screens->TankFireBtn->SetActive(true);
    StepFrame();

    auto centre = [](const Ref<GameObject>& object) {
        return object->GetComponent<engine::RectTransform>()->ScreenRect().center();
    };
    // Presses or releases finger 1 at the widget's centre. Two frames give the change time to pass
    // from the UI to the code that reads it, whichever of them updates first.
    auto hold = [&](const Ref<GameObject>& object, bool down) {
        engine->input().SetTouch(1, centre(object), down);
        StepFrames(2);
    };
    hold(screens->CarDriftBtn, true);
    EXPECT_TRUE(car->controls.handBrake);
    // The release is checked as well as the press, so an input that stays latched after the finger
    // lifts fails.
    hold(screens->CarDriftBtn, false);
    EXPECT_FALSE(car->controls.handBrake);

    hold(screens->TankFireBtn, true);
    // This button is read through a flag on the game manager, not through the car's controls.
    EXPECT_TRUE(manager->IsUseUnlimited);
    hold(screens->TankFireBtn, false);
    EXPECT_FALSE(manager->IsUseUnlimited);

    // Back to the on-foot layout, because the Jump button sits under ThirdPersonControls. The
    // frame stepped here comes before its position is read.
    UiManagerObject_ZQ::SetGroupVisible(*screens->controls, false);
    screens->ThirdPersonControls->SetActive(true);
    StepFrame();
    const Ref<GameObject> jump =
        &screens->ThirdPersonControls->transform().Find("Jump")->gameObject();
    hold(jump, true);
    // The on-screen button appears as the named input button, so a reader of GetButton needs no
    // knowledge of the UI.
    EXPECT_TRUE(engine->input().GetButton("Jump"));
    hold(jump, false);
    EXPECT_FALSE(engine->input().GetButton("Jump"));
}

// A ridden motorbike as its follow camera sees it: only its nitro matters here.
class NitroCountingBike : public engine::Behaviour, public kit::FollowedBike {
  public:
    // A count instead of a flag, so that one press firing twice can be told from one firing.
    int nitros = 0;
    // The gauge readings are fixed at standstill in first gear; they exist to satisfy the
    // interface.
    float GaugeSpeed() const override { return 0.0f; }
    float GaugeRPM() const override { return 0.0f; }
    int GaugeGear() const override { return 1; }
    bool GaugeNeutral() const override { return false; }
    void ActivateNitro() override { ++nitros; }
};

TEST_F(GameplayCanvasTest, TwoWheelerButtonsAndKeysWriteOneSharedInput) {
    GameObject* layer = Get(&Screens::BikeControl);
    layer->SetActive(true);
    screens->ThirdPersonControls->SetActive(false);
    StepFrame();
    auto at = [&](const char* name) {
        return layer->transform()
            .Find(name)
            ->GetComponent<engine::RectTransform>()
            ->ScreenRect()
            .center();
    };
    // Every touch uses finger 1, so one widget must be released before the next is pressed.
    auto touch = [&](const char* name, bool down) {
        engine->input().SetTouch(1, at(name), down);
        StepFrames(2);
    };
    touch("HandBrake", true);
    EXPECT_TRUE(GameManager::brake);
    touch("HandBrake", false);
    EXPECT_FALSE(GameManager::brake);
    touch("SteerLeft", true);
    // Full left is -1, the same sign convention as the Horizontal axis.
    EXPECT_EQ(GameManager::steerAmount, -1.0f);
    touch("SteerLeft", false);

    // The keyboard writes the same input, with nothing on the screen held.
    SetAxis("Vertical", 1.0f);
    SetAxis("Horizontal", 0.5f);
    SetKey("Space", true);
    SetKey("LeftShift", true);
    StepFrame();
    // One axis is split into two values. Vertical 1 gives accelFwd 1 and accelBack 0; Vertical -1
    // gives accelFwd 0 and accelBack -1, so the backward value keeps its minus sign.
    EXPECT_EQ(GameManager::accelFwd, 1.0f);
    EXPECT_EQ(GameManager::accelBack, 0.0f);
    EXPECT_EQ(GameManager::steerAmount, 0.5f);
    EXPECT_TRUE(GameManager::brake);
    EXPECT_TRUE(GameManager::shift);
    SetAxis("Vertical", -1.0f);
    StepFrame();
    EXPECT_EQ(GameManager::accelFwd, 0.0f);
    EXPECT_EQ(GameManager::accelBack, -1.0f);
    // The axis and keys go back to rest, leaving the Throttle button as the only source of
    // acceleration in the next step.
    SetAxis("Vertical", 0.0f);
    SetAxis("Horizontal", 0.0f);
    SetKey("Space", false);
    SetKey("LeftShift", false);
    // Leaving the two-wheeler lets go of what is held on its layer.
    touch("Throttle", true);
    EXPECT_EQ(GameManager::accelFwd, 1.0f);
    // The finger is still down on Throttle when the layer goes away, so the zeros below must come
    // from the layer's deactivation and not from a release.
    layer->SetActive(false);
    StepFrame();
    EXPECT_EQ(GameManager::accelFwd, 0.0f);
    EXPECT_EQ(GameManager::accelBack, 0.0f);
    EXPECT_EQ(GameManager::steerAmount, 0.0f);
    EXPECT_FALSE(GameManager::brake);
    EXPECT_FALSE(GameManager::shift);
    // Lifts the finger that was left down, so the nitro click starts with nothing held.
    engine->input().SetTouch(1, at("Throttle"), false);
    StepFrame();

    // The nitro button fires the ridden motorbike's nitro and goes until it is spent.
    GameObject* bike = Create("Motorbike");
    auto* nitro = bike->AddComponent<NitroCountingBike>();
    // The follow camera's target marks which motorbike is being ridden.
    bikeCamera->target = &bike->transform();
    layer->SetActive(true);
    StepFrame();
    ASSERT_TRUE(Get(&Screens::NosBtn_B)->activeInHierarchy());
    const engine::ClickResult click = engine::Click(*engine, PathOf(*Get(&Screens::NosBtn_B)));
    ASSERT_TRUE(click.ok()) << click.message;
    StepFrames(2);
    // Still one after two frames, so a single click fires the nitro once and not once per frame.
    EXPECT_EQ(nitro->nitros, 1);
    // Checks the button's own flag, because the layer around it is still active.
    EXPECT_FALSE(Get(&Screens::NosBtn_B)->activeSelf());
}

TEST_F(GameplayCanvasTest, GaugesFollowTheDrivenCarAndTheCharacter) {
    // Reads the label anew on each call, so the same helper serves before and after the cars move.
    auto shown = [&] { return screens->CarMetter->GetComponent<engine::Text>()->text(); };
    StepFrame();
    EXPECT_EQ(shown(), "0 km/h");

    // Of three cars only one may feed the gauge: this one has its controller disabled, the next is
    // marked as externally controlled, and the last is the player's. The first two are sent off at
    // 30 against the driven car's 10, so picking the wrong one would show a clearly different
    // number.
    GameObject* parked = kit::CreateCar(*engine, {}, Vec3(10, 0.5f, 0));
    parked->GetComponent<kit::CarController>()->SetEnabled(false);
    GameObject* traffic = kit::CreateCar(*engine, {}, Vec3(-10, 0.5f, 0));
    traffic->GetComponent<kit::CarController>()->externalController = true;
    GameObject* driven = kit::CreateCar(*engine, {}, Vec3(0, 0.5f, 20));
    for (GameObject* car : {parked, traffic})
        car->GetComponent<engine::Rigidbody>()->SetVelocity(Vec3(0, 0, 30));
    driven->GetComponent<engine::Rigidbody>()->SetVelocity(Vec3(0, 0, -10));  // backwards
    StepFrames(2);
    // The car rolls backwards, while the gauge shows a size without a sign. The label is rounded
    // to the nearest whole number, so 35.6 would read "36 km/h".
    const float speed = std::abs(driven->GetComponent<kit::CarController>()->speed());
    // Makes sure the car is really moving; otherwise a gauge stuck at "0 km/h" could match. A
    // speed of 10 m/s is 36 km/h, which leaves room for some slowing over two frames.
    ASSERT_GT(speed, 20.0f);
    EXPECT_EQ(shown(), std::to_string(std::lround(speed)) + " km/h");
    // With this controller off no driven car is left, so the gauge must return to zero even though
    // the other two cars were also set moving.
    driven->GetComponent<kit::CarController>()->SetEnabled(false);
    StepFrame();
    EXPECT_EQ(shown(), "0 km/h");

    const auto* fill = screens->CharacterHelathBar->transform()
                           .Find("Fill")
                           ->gameObject()
                           .GetComponent<engine::Image>();
    EXPECT_EQ(fill->fillAmount(), 1.0f);
    // The damage is a share of the maximum, so the result holds for any maxHealth: with 100,
    // losing 25 leaves 75 / 100 = 0.75 of the bar.
    controller->TakeDamage(controller->maxHealth * 0.25f);
    StepFrame();
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.75f);
}

// The elements of each mode, shown together, on a desktop window and on a phone-shaped
// screen: none overlaps another or the minimap, each lies on the screen, and each button can
// be tapped (nothing covers it).
TEST_F(GameplayCanvasTest, EachModesElementsFitWithoutOverlapping) {
    enum class Mode { OnFoot, Car, Heli, TwoWheeler };
    // Sets each of these layers on or off on every call, so nothing from the previous mode stays
    // on screen. The controls and MetterForBike groups go through SetGroupVisible because they
    // hide by transparency, not by being inactive.
    auto show = [&](Mode mode) {
        screens->ThirdPersonControls->SetActive(mode == Mode::OnFoot);
        screens->GetInCar->SetActive(mode == Mode::OnFoot);
        screens->CharacterHelathBar->SetActive(mode == Mode::OnFoot);
        screens->CarHealthBar->SetActive(mode != Mode::OnFoot);
        UiManagerObject_ZQ::SetGroupVisible(*screens->controls, mode == Mode::Car);
        screens->GetOutCar->SetActive(mode == Mode::Car);
        screens->TankFireBtn->SetActive(mode == Mode::Car);
        screens->HeliCanvas->SetActive(mode == Mode::Heli);
        screens->BikeControl->SetActive(mode == Mode::TwoWheeler);
        UiManagerObject_ZQ::SetGroupVisible(*screens->MetterForBike, mode == Mode::TwoWheeler);
        screens->MobileOnBtn->SetActive(true);
        screens->FadeImageForTPS->SetActive(true);  // a cover must never get in the way
    };
    // An element marked as a button must also accept a tap; the others, such as bars and dials,
    // are only checked for place and overlap.
    struct Element {
        std::string path;
        bool button;
    };
    const std::string c = "GameplayCanvas/";
    // Added to every mode's list. The minimap belongs to another canvas, so overlaps are measured
    // in screen coordinates, which both canvases share.
    const std::vector<Element> always = {{"MinimapCanvas/MiniMap", false},
                                         {c + "MobileOnBtn", true}};
    struct Case {
        const char* name;
        Mode mode;
        std::vector<Element> elements;
    };
    const Case cases[] = {
        {"on foot",
         Mode::OnFoot,
         {{c + "ThirdPersonControls/Joystick", true},
          {c + "ThirdPersonControls/Jump", true},
          {c + "CharacterHelathBar", false},
          {c + "GetInCar", true}}},
        {"car",
         Mode::Car,
         {{c + "controls/Gas", true},
          {c + "controls/Brake", true},
          {c + "controls/HandBrake", true},
          {c + "controls/NosBtnInCar", true},
          {c + "controls/CarDriftBtn", true},
          {c + "controls/SteerLeft", true},
          {c + "controls/SteerRight", true},
          {c + "controls/CarMetter", false},
          {c + "GetOutCar", true},
          {c + "controls/TankFireBtn", true},
          {c + "CarHealthBar", false}}},
        {"helicopter",
         Mode::Heli,
         {{c + "HeliCanvas/Up", true},
          {c + "HeliCanvas/Down", true},
          {c + "HeliCanvas/Stick", true},
          {c + "HeliCanvas/GetOutHeli", true},
          {c + "CarHealthBar", false}}},
        {"motorbike",
         Mode::TwoWheeler,
         {{c + "BikeControl/GetOutBike", true},
          {c + "BikeControl/Throttle", true},
          {c + "BikeControl/Brake", true},
          {c + "BikeControl/Boost", true},
          {c + "BikeControl/HandBrake", true},
          {c + "BikeControl/NosBtn_B", true},
          {c + "BikeControl/SteerLeft", true},
          {c + "BikeControl/SteerRight", true},
          {c + "MetterForBike/Dial", false},
          {c + "CarHealthBar", false}}},
    };
    // The two shapes differ in proportion, about 1.78 to 1 and 2.17 to 1, so anchoring that works
    // on one width can still fail on the other.
    for (const Vec2 screen : {Vec2(1280, 720), Vec2(2340, 1080)}) {
        engine->input().SetScreenSize(screen);
        for (const Case& mode : cases) {
            SCOPED_TRACE(std::string(mode.name) + " on " + std::to_string(int(screen.x)) + "x" +
                         std::to_string(int(screen.y)));
            show(mode.mode);
            // The new screen size and visibility need a frame before positions are read.
            StepFrame();
            std::vector<Element> elements = always;
            elements.insert(elements.end(), mode.elements.begin(), mode.elements.end());
            // Runs parallel to elements: rects[i] is the area of elements[i], which the overlap
            // message relies on.
            std::vector<engine::Rect> rects;
            for (const Element& e : elements) {
                GameObject* object = engine::FindUiObject(*engine, e.path);
                ASSERT_NE(object, nullptr) << e.path;
                ASSERT_TRUE(object->activeInHierarchy()) << e.path;
                const engine::Rect r = object->GetComponent<engine::RectTransform>()->ScreenRect();
                // Touching the border is allowed: an element whose right edge is exactly 1280 on a
                // 1280 wide screen still fits.
                EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.max().x <= screen.x && r.max().y <= screen.y)
                    << e.path << " lies off the screen";
                // Each element is compared with those before it, so every pair is tested once and
                // none with itself.
                for (size_t i = 0; i < rects.size(); ++i) {
                    const engine::Rect& o = rects[i];
                    // The comparisons are strict, so neighbours that merely share an edge pass:
                    // one ending at x = 100 and one starting at 100 fail 100 < 100 and do not
                    // overlap.
                    const bool overlap =
                        r.x < o.max().x && o.x < r.max().x && r.y < o.max().y && o.y < r.max().y;
                    EXPECT_FALSE(overlap) << e.path << " overlaps " << elements[i].path;
                }
                rects.push_back(r);
                if (e.button) {
                    // Finds covers that the list above does not name, such as the fade image that
                    // show() leaves active.
                    const engine::ClickResult tap = engine::CanClick(*engine, e.path);
                    EXPECT_TRUE(tap.ok()) << tap.message;
                }
            }
        }
    }
}

}  // namespace
}  // namespace citydrive::content
