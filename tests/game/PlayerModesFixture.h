/*
 * Builds a complete scene for tests that move the player between walking, a car, a helicopter and
 * a motorbike. The constructor creates the world, the vehicles and the screens first and the game
 * managers last, so that the managers wake with their references filled in. Tests then place the
 * player in a vehicle's entry trigger or far from it, let frames pass, and read the outcome from
 * the screens, the cameras and the recorded analytics errors. Vehicles start parked with their
 * control components disabled, and the on-foot camera is the one left switched on.
 */
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/core/GameSounds.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LevelManager_ZQ.h"
#include "game/gameplay/UiManagerObject_ZQ.h"
#include "game/missions/TPSTriggerManager.h"
#include "game/vehicles/BikeComponents.h"
#include "game/vehicles/BikeControl.h"
#include "game/vehicles/CarHealthUI.h"
#include "game/vehicles/ChangeTag.h"
#include "game/vehicles/VehicleProperties.h"
#include "kit/analytics/AnalyticsServices.h"
#include "kit/analytics/AnalyticsSink.h"
#include "kit/analytics/GameAnalytics.h"
#include "kit/car/CarCamera.h"
#include "kit/car/CarController.h"
#include "kit/car/CarFactory.h"
#include "kit/driving/PlayerDriver.h"
#include "kit/helicopter/HeliCamera.h"
#include "kit/helicopter/HeliController.h"
#include "kit/helicopter/RotorController.h"
#include "kit/hud/HUDNavigationSystem.h"
#include "kit/minimap/MinimapCanvas.h"
#include "kit/minimap/MinimapItem.h"
#include "kit/motorbike/BikeCamera.h"
#include "kit/weapons/Damage.h"
#include "tests/support/EngineFixture.h"

#include <string>
#include <vector>

namespace citydrive::testing {

// A small gameplay scene: flat ground, the player on foot with its camera, a car, a
// helicopter and a motorbike side by side, their follow cameras, the map canvases and a
// screens object whose every layer and button is a plain object of the field's name.
class PlayerModesFixture : public engine::testing::EngineFixture {
  public:
    // The order matters: the helpers called below use the engine and earlier objects, and the
    // managers take pointers to nearly everything built before them. The ground box is 1 m thick
    // and centred at -0.5, so its top is at y = 0, the height the vehicles are placed at.
    PlayerModesFixture() {
        using namespace engine;
        // Analytics is started before any object exists, so events sent while the scene is being
        // built come after its initialisation.
        kit::analytics::GameAnalytics::Of(*engine).Initialize();
        GameObject* ground = Create("Ground");
        ground->transform().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
        ground->AddComponent<BoxCollider>()->SetSize(Vec3(400.0f, 1.0f, 400.0f));

        player = Create("Player");
        player->SetTag("Player");
        auto* body = player->AddComponent<Rigidbody>();
        // Kinematic, so gravity and contacts do not move the player; it changes place when a test
        // sets its position.
        body->SetKinematic(true);
        player->AddComponent<CapsuleCollider>();
        player->AddComponent<TPSTriggerManager>();
        tpsCamera = Create("TpsCamera");
        tpsCamera->AddComponent<Camera>();

        carRig = kit::CreateCarCameraRig(*engine, "CarCamera");
        // The factory's rig is switched off by hand here, while Rig() does the same for the other
        // two, leaving TpsCamera as the active view.
        carRig->SetActive(false);
        bikeRig = Rig("BikeCamera");
        bikeRig->AddComponent<kit::BikeCamera>();
        heliRig = Rig("HeliCamera");
        heliRig->AddComponent<kit::HeliCamera>();

        maps = CreateCanvas(*engine, "Maps");
        minimap = maps->AddComponent<kit::MinimapCanvas>();
        hud = Create("HUDNavigationSystem")->AddComponent<kit::HUDNavigationSystem>();
        trafficAnchor = Create("TrafficSpawn");
        driver = Create("Driver")->AddComponent<kit::PlayerDriver>();
        GameplayContext& context = GameplayContext::For(*engine);
        // The driver is joined to the context's playerControls record before any vehicle is built.
        driver->WriteInto(context, context.playerControls);

        // The vehicles stand far enough apart that their entry triggers do not overlap. The car's
        // covers x 7 to 13, the helicopter's x -23 to -17, and the bike's z 11.5 to 18.5, so a
        // player in one is in no other.
        car = BuildCar("Car", Vec3(10.0f, 0.0f, 0.0f));
        heli = BuildHeli(Vec3(-20.0f, 0.0f, 0.0f));
        bike = BuildBike("Motorbike", "BikeTrigger", Vec3(0.0f, 0.0f, 15.0f));

        // The screens are built and switched on before the managers, so they already exist when
        // the managers wake.
        BuildScreens();
        GameObject* managers = Create("GameManager");
        // Kept inactive while the fields below are assigned; switched on any earlier, the two
        // components would wake with empty references.
        managers->SetActive(false);
        manager = managers->AddComponent<GameManager>();
        level = managers->AddComponent<LevelManager_ZQ>();
        manager->TPSPlayer = player;
        manager->TpsCamera = tpsCamera;
        manager->VehicleCamera = carRig;
        // Both fields lead to the same rig: this one holds its camera component, the next its
        // transform.
        manager->bikeCamera = bikeRig->GetComponent<kit::BikeCamera>();
        manager->bikecamera = &bikeRig->transform();
        manager->TrafficSpawn = &trafficAnchor->transform();
        manager->canvasController = minimap;
        manager->System = hud;
        level->VehicleCameraOld = carRig;
        level->HeliCamera = heliRig->GetComponent<kit::HeliCamera>();
        level->TpsPlayer = player;
        level->coinBar = Create("CoinBar");
        Child(*level->coinBar, "Coins")->AddComponent<engine::Text>();
        managers->SetActive(true);
        // One frame passes here, so a test body starts after the scene's first update and not in
        // the middle of its set-up.
        StepFrame();
    }

    // The rig is returned switched off, and the caller adds the follow component to it in that
    // state, so nothing on it runs until something activates the rig.
    engine::GameObject* Rig(const std::string& name) {
        engine::GameObject* rig = Create(name);
        rig->AddComponent<engine::Camera>();
        rig->SetActive(false);
        return rig;
    }

    // The offset is in the parent's space, so entry boxes, exit marks and cones keep their place
    // on a vehicle when it moves. A parent that is still inactive is fine, and the builders rely
    // on that.
    engine::GameObject* Child(engine::GameObject& parent, const std::string& name,
                              engine::Vec3 local = engine::Vec3(0.0f)) {
        engine::GameObject* child = Create(name, &parent.transform());
        child->transform().SetLocalPosition(local);
        return child;
    }

    // A drive model on the two-wheeler with a rider, a brake light and its three engine
    // sounds, the model disabled; the bike is left switched off for the caller to finish.
    struct BikeDrive {
        // These point at objects in the scene and own nothing. The rider and the lamp start
        // switched off, so a test can see when either is turned on.
        BikeControl* drive = nullptr;
        engine::GameObject* rider = nullptr;
        engine::GameObject* lamp = nullptr;
    };
    // Works on the bike the constructor built. Call it once per test, since a second call would
    // create another rider, lamp and set of sounds. The caller must switch the bike on again after
    // any further settings.
    BikeDrive GiveBikeADriveModel() {
        bike->SetActive(false);
        BikeDrive made;
        made.drive = bike->AddComponent<BikeControl>();
        made.rider = Child(*bike, "Rider");
        made.rider->SetActive(false);
        made.drive->bikeSetting.bikerMan = &made.rider->transform();
        made.lamp = Child(*bike, "BrakeLight");
        made.lamp->SetActive(false);
        made.drive->bikeLights.brakeLights = {made.lamp->AddComponent<engine::Light>()};
        // Goes through pointers to members, so one loop body creates a separate source for each of
        // the three sound slots.
        for (auto field :
             {&BikeControl::BikeSounds::IdleEngine, &BikeControl::BikeSounds::LowEngine,
              &BikeControl::BikeSounds::HighEngine}) {
            auto* source = Child(*bike, "Sound")->AddComponent<engine::AudioSource>();
            // All three slots get the same clip, so a test has to tell them apart by their source
            // and not by what they play.
            source->SetClip(engine::ClipLibrary::Default().Get(sounds::kEngineIdle));
            source->loop = true;
            // Keeps the sources silent when the bike is switched on; a sound then means that
            // something started it.
            source->playOnAwake = false;
            made.drive->bikeSounds.*field = source;
        }
        // Disabled while the bike is still inactive, so switching the bike on does not set the
        // model running.
        made.drive->SetEnabled(false);
        return made;
    }

    // The box is 6 m wide, 2 m high and 7 m long, and its centre is 1 m up, so it reaches from the
    // vehicle's origin height to 2 m above it and 3 m to either side. WalkInto() depends on that
    // width. As a trigger it reports overlaps without blocking the player.
    engine::GameObject* Trigger(engine::GameObject& vehicle, const std::string& name) {
        engine::GameObject* trigger = Child(vehicle, name, engine::Vec3(0.0f, 1.0f, 0.0f));
        auto* box = trigger->AddComponent<engine::BoxCollider>();
        box->SetSize(engine::Vec3(6.0f, 2.0f, 7.0f));
        box->SetTrigger(true);
        return trigger;
    }

    // Unlike the other two vehicles, the car comes from the kit's factory already assembled; its
    // controller is disabled straight away, and the entry parts are added to the live object.
    engine::GameObject* BuildCar(const std::string& name, engine::Vec3 at) {
        kit::CarBlueprint blueprint;
        blueprint.name = name;
        engine::GameObject* built = kit::CreateCar(*engine, blueprint, at);
        built->GetComponent<kit::CarController>()->SetEnabled(false);
        built->AddComponent<kit::Damage>();
        built->AddComponent<kit::MinimapItem>();
        engine::GameObject* trigger = Trigger(*built, "CarEnterTrigger");
        trigger->AddComponent<ChangeTag>();
        auto* properties = built->AddComponent<VehicleProperties>();
        // A mark 3 m to the car's left and just above the ground, kept as a child so that it
        // follows the car.
        properties->TpsPosition =
            &Child(*built, "TpsPosition", engine::Vec3(-3.0f, 0.1f, 0.0f))->transform();
        properties->ConeEffect = Child(*built, "ConeEffect", engine::Vec3(0.0f, 3.0f, 0.0f));
        properties->NotShowAdForSit = true;
        return built;
    }

    engine::GameObject* BuildHeli(engine::Vec3 at) {
        using namespace engine;
        GameObject* built = Create("Helicopter");
        // Inactive until the end, so the components wake together with rotors, marks and flags
        // already assigned.
        built->SetActive(false);
        built->transform().SetPosition(at);
        auto* body = built->AddComponent<Rigidbody>();
        body->SetMass(1500.0f);
        // While kinematic the helicopter ignores gravity and stays where it was put; the mass
        // starts to count once the switch is cleared.
        body->SetKinematic(true);
        Child(*built, "Cabin", Vec3(0.0f, 1.0f, 0.0f))
            ->AddComponent<BoxCollider>()
            ->SetSize(Vec3(2.0f, 2.0f, 4.0f));
        auto* mainRotor = Child(*built, "MainRotor")->AddComponent<kit::RotorController>();
        mainRotor->SetEnabled(false);
        auto* tailRotor = Child(*built, "TailRotor")->AddComponent<kit::RotorController>();
        tailRotor->SetEnabled(false);
        auto* flight = built->AddComponent<kit::HeliController>();
        flight->mainRotor = mainRotor;
        flight->tailRotor = tailRotor;
        // Flight and both rotors begin disabled, so a parked helicopter neither flies nor spins
        // until they are enabled.
        flight->SetEnabled(false);
        Trigger(*built, "HeliEnterTrigger")->AddComponent<ChangeTagForHeli>();
        Child(*built, "ConeEffectForHeli", Vec3(0.0f, 4.0f, 0.0f));
        auto* entry = built->AddComponent<HeliTrigger>();
        entry->TPSPositionForHeli =
            &Child(*built, "TPSPositionForHeli", Vec3(-4.0f, 0.1f, 0.0f))->transform();
        entry->isNotShowRewardedForSit = true;
        built->AddComponent<kit::Damage>();
        built->AddComponent<kit::MinimapItem>();
        built->SetActive(true);
        return built;
    }

    // The tag is handed to the trigger's ChangeTag, so a caller can build a two-wheeler of another
    // kind with the same parts. The result is returned and not stored, which leaves the fixture's
    // own bike alone.
    engine::GameObject* BuildBike(const std::string& name, const std::string& tag,
                                  engine::Vec3 at) {
        using namespace engine;
        GameObject* built = Create(name);
        built->SetActive(false);
        built->transform().SetPosition(at);
        auto* body = built->AddComponent<Rigidbody>();
        body->SetMass(200.0f);
        body->SetKinematic(true);
        Child(*built, "Frame", Vec3(0.0f, 0.6f, 0.0f))
            ->AddComponent<BoxCollider>()
            ->SetSize(Vec3(0.4f, 0.5f, 1.6f));
        GameObject* trigger = Trigger(*built, "EnterTrigger");
        trigger->AddComponent<ChangeTag>()->Tag = tag;
        auto* seat = built->AddComponent<BikeComponents>();
        seat->DriverTransform =
            &Child(*built, "DriverTransform", Vec3(-1.5f, 0.1f, 0.0f))->transform();
        seat->isNotShowRewardedForSit = true;
        // The seat and the ground check below stay disabled after the bike is switched on, until
        // something enables them.
        seat->SetEnabled(false);
        auto* parking = built->AddComponent<BikeCheckonGround>();
        parking->ConeEffect = Child(*built, "ConeEffect", Vec3(0.0f, 2.5f, 0.0f));
        parking->BikeEnterTrigger = trigger;
        parking->SetEnabled(false);
        built->AddComponent<kit::Damage>();
        built->AddComponent<kit::MinimapItem>();
        built->SetActive(true);
        return built;
    }

    void BuildScreens() {
        using namespace engine;
        GameObject* root = Create("UiManager");
        root->SetActive(false);
        screens = root->AddComponent<UiManagerObject_ZQ>();
        using UI = UiManagerObject_ZQ;
        // Pairs each child's name with the member it fills. CallManager sits inside the nested
        // OpenWoldData, which a pointer to a member of UI cannot reach, so its entry is null and
        // the loops below pick that field themselves.
        const std::vector<std::pair<const char*, Ref<GameObject> UI::*>> fields{
            {"controls", &UI::controls},
            {"ThirdPersonControls", &UI::ThirdPersonControls},
            {"BikeControl", &UI::BikeControl},
            {"BiCycleControls", &UI::BiCycleControls},
            {"HeliCanvas", &UI::HeliCanvas},
            {"TankFireBtn", &UI::TankFireBtn},
            {"HandBrake", &UI::HandBrake},
            {"CarMetter", &UI::CarMetter},
            {"CarDriftBtn", &UI::CarDriftBtn},
            {"NosBtnInCar", &UI::NosBtnInCar},
            {"GetInCar", &UI::GetInCar},
            {"GetInCarOnVideo", &UI::GetInCarOnVideo},
            {"GetOutCar", &UI::GetOutCar},
            {"GetInBike", &UI::GetInBike},
            {"GetInBikeOnVideo", &UI::GetInBikeOnVideo},
            {"GetInBiCycle", &UI::GetInBiCycle},
            {"GetInBiCycleOnVideo", &UI::GetInBiCycleOnVideo},
            {"HeliGetIn", &UI::HeliGetIn},
            {"HeliGetInOnVideo", &UI::HeliGetInOnVideo},
            {"CharacterHelathBar", &UI::CharacterHelathBar},
            {"CarHealthBar", &UI::CarHealthBar},
            {"MetterForBike", &UI::MetterForBike},
            {"FadeImage", &UI::FadeImage},
            {"FadeImageForTPS", &UI::FadeImageForTPS},
            {"MiniMap", &UI::MiniMap},
            {"MobileOnBtn", &UI::MobileOnBtn},
            {"OutOfFuel", &UI::OutOfFuel},
            {"NosButton", &UI::NosButton},
            {"Triggereffect", &UI::Triggereffect},
            {"Fail", &UI::Fail},
            {"CallManager", nullptr},
        };
        // Both branches of the conditional name a field of the same type, so the result can be
        // assigned to directly. This loop has to finish before the next one, which uses the fields
        // it fills.
        for (const auto& [name, field] : fields)
            (field ? screens->*field : screens->OpenWoldData.CallManager) = Child(*root, name);
        // As the gameplay canvas starts: on-foot layers shown, the rest hidden.
        for (const auto& [name, field] : fields)
            (field ? screens->*field : screens->OpenWoldData.CallManager)->SetActive(false);
        // Everything was hidden just above, so these six are exactly the table's layers that start
        // shown. A new table entry starts hidden unless it is added here too.
        for (auto field : {&UI::controls, &UI::ThirdPersonControls, &UI::CharacterHelathBar,
                           &UI::MetterForBike, &UI::MiniMap, &UI::MobileOnBtn})
            (screens->*field)->SetActive(true);
        // Alpha() reads this component, and only these two layers are given one here.
        screens->controls->AddComponent<CanvasGroup>();
        screens->MetterForBike->AddComponent<CanvasGroup>();
        screens->CarHealthBar->AddComponent<CarHealthUI>();
        // These hold components and not plain objects, so they cannot be part of the table above.
        screens->fuelBar = Child(*root, "fuelBar")->AddComponent<engine::Image>();
        screens->NosFiller = Child(*root, "NosFiller")->AddComponent<engine::Image>();
        screens->NosCountText = Child(*root, "NosCountText")->AddComponent<engine::Text>();
        for (int i = 0; i < 3; ++i)
            screens->StuntEffects.push_back(Child(*root, "Stunt" + std::to_string(i)));
        root->SetActive(true);
    }

    // Stands the player inside `vehicle`'s entry trigger, beside its body, and lets the
    // physics see it.
    void WalkInto(engine::GameObject& vehicle) {
        // Two metres to the side is inside the trigger, which reaches 3 m, and clear of the
        // helicopter's cabin, which reaches 1 m. The offset is along the world's X, which matches
        // the vehicle's own side as long as it has not been turned.
        player->transform().SetPosition(vehicle.transform().position() +
                                        engine::Vec3(-2.0f, 0.0f, 0.0f));
        StepFrames(3);
    }
    void WalkAway() {
        // With the vehicles where they were built, the nearest trigger ends at z = -3.5, so this
        // spot is outside all of them yet still over the ground, which reaches to z = -200.
        player->transform().SetPosition(engine::Vec3(0.0f, 0.0f, -60.0f));
        StepFrames(3);
    }

    // Runs frames of real time (the switches wait in real time).
    void Wait(double seconds) { RunFor(seconds); }

    // Collects the messages in the order the sink holds them, skipping other kinds of event; an
    // empty result means no error was recorded.
    std::vector<std::string> Errors() const {
        std::vector<std::string> messages;
        for (const auto& event : kit::analytics::AnalyticsServices::Of(*engine).sink().Events())
            if (event.kind == "error")
                messages.push_back(event.fields["message"].get<std::string>());
        return messages;
    }

    // An empty reference counts as not shown. Only the object's own switch is read, so a layer
    // under a hidden parent still counts as shown.
    bool Shown(const engine::Ref<engine::GameObject>& object) const {
        return object && object->activeSelf();
    }
    // The layer must be set and carry a CanvasGroup, because neither is checked before use.
    static float Alpha(const engine::Ref<engine::GameObject>& layer) {
        return layer->GetComponent<engine::CanvasGroup>()->alpha;
    }

    // Plain pointers into the scene, which the fixture never deletes. The constructor sets them
    // all, with screens filled by BuildScreens(), so they are ready when a test body starts.
    engine::GameObject* player = nullptr;
    engine::GameObject* tpsCamera = nullptr;
    engine::GameObject* carRig = nullptr;
    engine::GameObject* bikeRig = nullptr;
    engine::GameObject* heliRig = nullptr;
    engine::GameObject* maps = nullptr;
    kit::MinimapCanvas* minimap = nullptr;
    kit::HUDNavigationSystem* hud = nullptr;
    engine::GameObject* trafficAnchor = nullptr;
    kit::PlayerDriver* driver = nullptr;
    engine::GameObject* car = nullptr;
    engine::GameObject* heli = nullptr;
    engine::GameObject* bike = nullptr;
    UiManagerObject_ZQ* screens = nullptr;
    GameManager* manager = nullptr;
    LevelManager_ZQ* level = nullptr;
};

}  // namespace citydrive::testing
