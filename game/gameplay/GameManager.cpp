/*
 * Moves the player between walking and driving a car, tank, motorbike, bicycle or helicopter,
 * swapping cameras, screens, health bars, markers and map targets to match. Each switch runs as a
 * coroutine: it does a first part, waits, and only then writes TpsStatus, which Update and the
 * published state values read. CurrentCar must hold the vehicle before a get-in starts; the task
 * then works on its own reference to it. SwitchSteps holds the steps the switches share and
 * decides whether an absent object costs one action or the rest of a reported step.
 */
#include "game/gameplay/GameManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StateValues.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/math/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/Companion.h"
#include "game/gameplay/LevelManager_ZQ.h"
#include "game/gameplay/UiManagerObject_ZQ.h"
#include "game/vehicles/BikeComponents.h"
#include "game/vehicles/BikeControl.h"
#include "game/vehicles/CarHealthUI.h"
#include "game/vehicles/ChangeTag.h"
#include "game/vehicles/Padel.h"
#include "game/vehicles/VehicleProperties.h"
#include "kit/analytics/GameAnalytics.h"
#include "kit/car/CarCamera.h"
#include "kit/car/CarCameraEffect.h"
#include "kit/car/CarSkidMarks.h"
#include "kit/character/ThirdPersonController.h"
#include "kit/helicopter/HeliCamera.h"
#include "kit/helicopter/HeliController.h"
#include "kit/helicopter/RotorController.h"
#include "kit/hud/HUDNavigationSystem.h"
#include "kit/minimap/MinimapCanvas.h"
#include "kit/minimap/MinimapItem.h"
#include "kit/motorbike/BikeCamera.h"
#include "kit/weapons/Damage.h"
#include "kit/weapons/TankTurret.h"
#include "kit/weapons/WeaponLauncher.h"

#include <set>
#include <stdexcept>
#include <string>

namespace citydrive {

using namespace engine;

using Fade = UiManagerObject_ZQ::Fade;

namespace {

// The wait between a switch's first part and its change of TpsStatus; a trial car's get-out uses
// it a second time.
constexpr int kSwitchWaitMs = 50;
// Getting off a two-wheeler waits twenty times as long, 1000 ms against 50, before the mode,
// controls and camera go back to walking.
constexpr int kTwoWheelerOffWaitMs = 1000;
constexpr float kFadeSeconds = 1.5f;
constexpr float kFirstFadeSeconds = 2.0f;
constexpr float kTrialCarRemovalSeconds = 10.0f;

// The car camera's effect: on the rig's camera, switched on for a tank.
Ref<kit::CarCameraEffect> CameraEffectOf(kit::CarCamera* rig) {
    // A null rig, or a rig without a camera, gives an empty reference, which both callers pass
    // through Need.
    engine::Camera* view = rig ? rig->cam() : nullptr;
    return view ? view->GetComponent<kit::CarCameraEffect>() : nullptr;
}

// The start and the named fade calls need the screens: without them they fail, and the engine
// logs the failure with the behaviour's name. (The switches check for them instead.)
UiManagerObject_ZQ& Screens() {
    UiManagerObject_ZQ* screens = UiManagerObject_ZQ::instance.Get();
    if (!screens)
        throw std::logic_error("the gameplay screens are missing");
    return *screens;
}

// Takes the object as present; the switches use SwitchSteps::Show, which tests first.
void Show(const Ref<GameObject>& object, bool show) {
    object->SetActive(show);
}

// A vehicle without VehicleProperties does not count as traffic, so its marker is still switched.
bool IsTraffic(const GameObject& vehicle) {
    const auto* properties = vehicle.GetComponent<VehicleProperties>();
    return properties && properties->TrafficVehicle;
}

// Forces do not move a kinematic body, so a parked two-wheeler or helicopter has to be made
// dynamic before it can be driven. Without a Rigidbody nothing happens.
void MakeDynamic(GameObject& vehicle) {
    if (auto* body = vehicle.GetComponent<Rigidbody>())
        body->SetKinematic(false);
}

// Position and heading of `point`, no tilt.
void PlaceAt(GameObject& object, const Transform& point) {
    // Only the heading is taken over, so a character stepping out of a tilted vehicle still stands
    // upright.
    const float heading = math::Heading(point.forward(), point.eulerAngles().y);
    object.transform().SetPositionAndRotation(point.position(), math::Euler(0.0f, heading, 0.0f));
}

}  // namespace

// ---- Creation and the frame -----------------------------------------------------------------

void GameManager::Awake() {
    Instance = this;
    VehicleHost::Register(*this, vehicleHost_);
    if (canvasController && TPSPlayer)
        canvasController->SetPlayer(&TPSPlayer->transform());
    controlMode = ControlMode::touch;
    // The operations are registered under the names they are called by. GetOutVehicleTask invokes
    // "SpecialCarDestroy" by its string, so the two spellings must stay the same.
    Method("FadeImageOff", [this] { FadeImageOff(); });
    Method("FadeImageForTpsOff", [this] { FadeImageForTpsOff(); });
    Method("SpecialCarDestroy", [this] { SpecialCarDestroy(); });
    PublishState();
}

// Each value is a function that reads the fields when it is called, so a switch has nothing to
// publish again. An empty vehicle or camera reads as an empty string, and a position without a
// subject as 0.
void GameManager::PublishState() {
    using Value = StateValues::Value;
    StateValues& states = engine().states();
    states.Register(
        "player.mode", [this]() -> Value { return std::string(ToString(TpsStatus)); }, handle());
    states.Register(
        "player.vehicle", [this]() -> Value { return CurrentCar ? CurrentCar->name() : ""; },
        handle());
    states.Register(
        "player.camera", [this]() -> Value { return DefaultCamera ? DefaultCamera->name() : ""; },
        handle());
    // Where the player is: the vehicle while driving, the character on foot.
    auto axis = [this](int i) {
        // The index is captured by value because the returned function outlives this call: 0, 1
        // and 2 give x, y and z.
        return [this, i]() -> Value {
            // TpsStatus changes only after a switch's wait, so just after getting into a car this
            // still picks the character, until CarDriving is written.
            const GameObject* subject =
                TpsStatus == PlayerStatus::ThirdPerson ? TPSPlayer.Get() : CurrentCar.Get();
            if (!subject)
                return 0.0;
            return double(subject->transform().position()[i]);
        };
    };
    states.Register("player.x", axis(0), handle());
    states.Register("player.y", axis(1), handle());
    states.Register("player.z", axis(2), handle());
}

void GameManager::Start() {
    // Fetched first, because it throws without the screens and the rest of Start needs them.
    UiManagerObject_ZQ& ui = Screens();
    // The cover is not shown here: the claim it has now is passed on, so the lift 2 s later is
    // dropped if a switch has taken the cover by then.
    ui.LiftFadeLater(Fade::Leaving, ui.FadeClaim(Fade::Leaving), kFirstFadeSeconds);
    Show(ui.MobileOnBtn, true);
    UiManagerObject_ZQ::SetGroupVisible(*ui.MetterForBike, false);
    if (LevelManager_ZQ* level = LevelManager_ZQ::instace.Get(); level && level->Dog && TPSPlayer)
        PlaceCompanion(*level->Dog, TPSPlayer->transform());
    // Play starts on foot, so the camera in use is the character's; Update moves the traffic
    // spawner to it.
    DefaultCamera = TpsCamera;
}

void GameManager::OnDestroy() {
    // Another manager may have put itself into Instance before this one is destroyed; without the
    // test its entry would be wiped.
    if (Instance.Get() == this)
        Instance = nullptr;
}

void GameManager::Update() {
    // The traffic spawner goes where the camera in use is, not where the vehicle is. With no
    // spawner or no target it stays put.
    auto follow = [this](const Transform* target) {
        if (TrafficSpawn && target)
            TrafficSpawn->SetPosition(target->position());
    };
    // Runs on each frame of a driving mode, so the phone button is hidden again whenever something
    // shows it. The get-out tasks therefore show it only after writing ThirdPerson.
    auto hidePhone = [] {
        if (UiManagerObject_ZQ* ui = UiManagerObject_ZQ::instance.Get(); ui && ui->MobileOnBtn)
            ui->MobileOnBtn->SetActive(false);
    };
    switch (TpsStatus) {
        case PlayerStatus::BiCycleDriving:
        case PlayerStatus::BikeDriving:
            // bikecamera is a field of its own, apart from the bikeCamera the switches use; the
            // names differ only in case.
            follow(bikecamera.Get());
            hidePhone();
            break;
        case PlayerStatus::CarDriving:
            follow(VehicleCamera ? &VehicleCamera->transform() : nullptr);
            hidePhone();
            break;
        // In the air the spawner is not moved and stays where the last mode left it.
        case PlayerStatus::Heli:
            hidePhone();
            break;
        case PlayerStatus::ThirdPerson:
            follow(DefaultCamera ? &DefaultCamera->transform() : nullptr);
            break;
    }
    // While the flag is set the launcher is told to fire on every frame, whatever the mode.
    if (IsUseUnlimited && CurrentCar)
        if (auto* launcher = CurrentCar->GetComponentInChildren<kit::WeaponLauncher>())
            launcher->Fire();
}

// Hides the cover at once, with no claim to check, unlike a lift made through LiftFadeLater.
void GameManager::FadeImageOff() {
    Screens().HideFade(Fade::Entering);
}

void GameManager::FadeImageForTpsOff() {
    Screens().HideFade(Fade::Leaving);
}

// All effects go off first, so at most the chosen one is on afterwards. The draw can fall on an
// empty slot of the list, and then none shows.
void GameManager::ShowRandomEffects() {
    for (const Ref<GameObject>& effect : StuntEffect)
        if (effect)
            effect->SetActive(false);
    if (StuntEffect.empty())
        return;
    const auto& chosen =
        StuntEffect[size_t(Random::Range(0, static_cast<int>(StuntEffect.size())))];
    if (chosen)
        chosen->SetActive(true);
}

// Called by name 10 s after a trial car is left. It destroys what SpecialCar refers to at that
// moment and does nothing if that is already gone.
void GameManager::SpecialCarDestroy() {
    if (SpecialCar)
        engine().Destroy(SpecialCar.Get());
}

// ---- The steps every switch shares ------------------------------------------------------------

namespace {

// The fades, markers, cameras, controls, health bar and dog that every switch works on, each
// step checking for the objects it needs instead of dereferencing them. In a step whose
// failures the switch reports (Reporting), an absent object is reported as an analytics error
// event under the step's text, and the switch skips the rest of that step. Elsewhere an absent
// object skips only the action that needed it. Either way a warning naming what was missing
// goes to the log, once per switch and object.
class SwitchSteps {
  public:
    using UI = UiManagerObject_ZQ;

    SwitchSteps(GameManager& manager, std::string_view operation)
        : manager_(manager), operation_(operation) {}

    // Opens a reported step and clears the failure of the one before. The absences met from here
    // on belong to this step, until the next call.
    void Reporting(std::string_view failure) {
        failure_ = failure;
        failed_ = false;
    }
    // An empty text turns reporting off. It also clears failed(), so a caller that needs the
    // result must read it before this call.
    void Unreported() { Reporting({}); }
    // The current reported step has met an absent object.
    bool failed() const { return failed_; }

    // Whether `present`; if not, the current step fails with `text`, or the action is skipped.
    bool Need(bool present, std::string_view what, std::string_view text = kEmptyReference) {
        if (present)
            return true;
        // The insertion tells whether the name is new to this switch, which decides whether the
        // warning is written.
        if (warned_.insert(std::string(what)).second)
            log::Warn("{}: {} is missing; {}", operation_, what,
                      failure_.empty() ? "skipped what needs it" : "the rest of the step skipped");
        // Only a step's first absent object is sent. With the step text "Exception at GetInBike "
        // and no screens, the event reads "Exception at GetInBike the gameplay screens are
        // missing", so the step texts end in a space on purpose.
        if (!failure_.empty() && !failed_) {
            failed_ = true;
            kit::analytics::GameAnalytics::Of(manager_.engine())
                .NewErrorEvent(kit::analytics::ErrorSeverity::Error,
                               std::string(failure_) + std::string(text));
        }
        return false;
    }
    // The pointer is meant for use before the next co_await. An object can be destroyed during a
    // wait, so the tasks ask for it again afterwards.
    template <typename T>
    T* Need(const Ref<T>& object, std::string_view what) {
        T* target = object.Get();
        return Need(target != nullptr, what) ? target : nullptr;
    }

    UI* Screens() {
        UI* ui = UI::instance.Get();
        return Need(ui != nullptr, "the gameplay screens", "the gameplay screens are missing")
                   ? ui
                   : nullptr;
    }
    // Shows or hides one of the screens' layers.
    bool Show(Ref<GameObject> UI::*layer, bool show, std::string_view what) {
        // The layer comes as a pointer to a member, so the screens are looked up on each call and
        // no caller has to hold them across a wait. The result tells whether the layer was found.
        UI* ui = Screens();
        if (!ui)
            return false;
        GameObject* object = Need(ui->*layer, what);
        if (object)
            object->SetActive(show);
        return object != nullptr;
    }
    bool Show(const Ref<GameObject>& object, bool show, std::string_view what) {
        GameObject* target = Need(object, what);
        if (target)
            target->SetActive(show);
        return target != nullptr;
    }
    // The two-wheelers' gauges, opaque and touchable or not.
    bool Meter(bool visible) {
        UI* ui = Screens();
        GameObject* layer = ui ? Need(ui->MetterForBike, "MetterForBike") : nullptr;
        // The order of the tests matters: a null layer ends them before it is asked for its canvas
        // group.
        if (!layer || !Need(layer->GetComponent<CanvasGroup>() != nullptr,
                            "MetterForBike's canvas group", layer->name() + " has no canvas group"))
            return false;
        UI::SetGroupVisible(*layer, visible);
        return true;
    }

    // The vehicle's health on screen instead of the character's. In a reported step the first
    // absent layer ends it; elsewhere each layer is its own action.
    bool BindHealthBar(GameObject& vehicle) {
        const bool shown = Show(&UI::CarHealthBar, true, "CarHealthBar");
        // failed_ can be set only in a reported step; elsewhere an absent vehicle bar does not
        // stop the character's bar from being hidden.
        if (failed_)
            return false;
        // When shown is true, the screens and the layer were both found, so the chained Get calls
        // need no test. A vehicle without kit::Damage gives the bar a null controller.
        if (shown)
            if (auto* bar = UI::instance.Get()->CarHealthBar.Get()->GetComponent<CarHealthUI>())
                bar->carHealthController = vehicle.GetComponent<kit::Damage>();
        // Show stands left of && so that it runs even when shown is false; with the operands
        // swapped the character's bar would stay on.
        return Show(&UI::CharacterHelathBar, false, "CharacterHelathBar") && shown;
    }
    // The character's health back on screen, and the dog back beside it.
    bool UnbindHealthBar() {
        const bool hidden = Show(&UI::CarHealthBar, false, "CarHealthBar");
        if (failed_)
            return false;
        const bool shown = Show(&UI::CharacterHelathBar, true, "CharacterHelathBar");
        if (failed_)
            return false;
        // In an unreported step the dog comes back even if both bars are absent; in a reported one
        // the first absent bar returns before this.
        ShowDog(true);
        return hidden && shown;
    }

    // The dog is optional: a scene without one has nothing to hide or move.
    void ShowDog(bool show) {
        if (GameObject* dog = Dog())
            dog->SetActive(show);
    }
    // The character steps out at `point`, the dog at its right.
    bool PlaceCharacterAndDog(const Transform& point) {
        GameObject* player = Need(manager_.TPSPlayer, "TPSPlayer");
        if (!player)
            return false;
        PlaceAt(*player, point);
        // The dog is placed from the player's transform, so the player has to be moved first.
        if (GameObject* dog = Dog())
            PlaceCompanion(*dog, player->transform());
        return true;
    }

    // Getting on a two-wheeler: its gauges shown, its get-in buttons and the character hidden,
    // the entering cover shown. False, with the cover's claim empty, when a step fails.
    bool Mount(Ref<GameObject> UI::*getIn, Ref<GameObject> UI::*getInOnVideo,
               std::string_view getInName, std::string_view getInOnVideoName, Claim& entering) {
        if (!Meter(true) || !Show(getIn, false, getInName) ||
            !Show(getInOnVideo, false, getInOnVideoName) ||
            !Show(manager_.TPSPlayer, false, "TPSPlayer"))
            return false;
        // The cover goes up last, so a mount that stopped earlier leaves none on screen, and the
        // caller's claim stays empty.
        entering = ShowFade(Fade::Entering);
        return !failed_;
    }
    // The two-wheelers' follow camera in use and their controls on screen.
    bool RideCamera(kit::BikeCamera& follow, Ref<GameObject> UI::*controls,
                    std::string_view controlsName) {
        // Tested before a camera is touched: without the screens the character's camera stays on.
        if (!Screens())
            return false;
        follow.gameObject().SetActive(true);
        if (!Show(manager_.TpsCamera, false, "TpsCamera"))
            return false;
        manager_.DefaultCamera = &follow.gameObject();
        return Show(controls, true, controlsName) &&
               Show(&UI::ThirdPersonControls, false, "ThirdPersonControls");
    }
    // A two-wheeler taken: its rider seat and grounding on, its entry trigger hidden.
    static void TakeSeat(GameObject& bike) {
        if (auto* seat = bike.GetComponent<BikeComponents>())
            seat->SetEnabled(true);
        // The counterpart in GetOffTwoWheeler shows the trigger again but leaves this component
        // enabled.
        if (auto* parking = bike.GetComponent<BikeCheckonGround>()) {
            parking->SetEnabled(true);
            if (parking->BikeEnterTrigger)
                parking->BikeEnterTrigger->SetActive(false);
        }
    }
    static void HideCone(GameObject& bike) {
        auto* parking = bike.GetComponent<BikeCheckonGround>();
        if (parking && parking->ConeEffect)
            parking->ConeEffect->SetActive(false);
    }

    // Traffic cars keep their own markers.
    static void SetMarker(GameObject& vehicle, bool on) {
        if (IsTraffic(vehicle))
            return;
        // The get-in tasks pass false and the get-out tasks true: a driven vehicle is itself what
        // the map follows and needs no marker of its own.
        if (auto* item = vehicle.GetComponent<kit::MinimapItem>())
            item->SetMarkerOn(on);
    }

    // Shows a fade cover; the claim lets its lift find whether a later write took it.
    Claim ShowFade(Fade fade) {
        // Gives back an empty claim when no cover was shown; the callers hand it on to
        // LiftFadeLater without testing it.
        UI* ui = Screens();
        if (!ui ||
            !Need(ui->FadeCover(fade), fade == Fade::Entering ? "FadeImage" : "FadeImageForTPS"))
            return Claim{};
        return ui->ShowFade(fade);
    }
    // Lifts it 1.5 s of game time later, unless a later write has taken the cover by then.
    static void LiftFadeLater(Fade fade, Claim claim) {
        // Static, so that LiftOnEnd's destructor can call it without a SwitchSteps at hand. Absent
        // screens are passed over here without a warning.
        if (UI* ui = UI::instance.Get())
            ui->LiftFadeLater(fade, claim, kFadeSeconds);
    }

    // The minimap and the HUD navigation follow `player`, seen through `camera`.
    bool Retarget(Transform& player, Camera* camera) {
        kit::MinimapCanvas* minimap = Need(manager_.canvasController, "canvasController");
        if (minimap)
            minimap->SetPlayer(&player);
        // In a reported step an absent minimap ends the work here; elsewhere the HUD is still
        // retargeted.
        if (failed_)
            return false;
        kit::HUDNavigationSystem* hud = Need(manager_.System, "System");
        if (hud) {
            hud->ChangePlayerController(&player);
            // The camera is handed on even when it is null, as happens after getting into a car
            // without a VehicleCamera.
            hud->ChangePlayerCamera(camera);
        }
        return minimap && hud;
    }
    bool RetargetToCharacter() {
        // The character and its camera rig must both be there; otherwise the map and the HUD keep
        // the target they have.
        GameObject* player = Need(manager_.TPSPlayer, "TPSPlayer");
        GameObject* camera = player ? Need(manager_.TpsCamera, "TpsCamera") : nullptr;
        return camera && Retarget(player->transform(), CameraOf(*camera));
    }

    static Camera* CameraOf(const GameObject& rig) {
        // A camera on the rig itself wins over one further down. The search below passes true so
        // that a camera that is switched off counts too.
        if (auto* camera = rig.GetComponent<Camera>())
            return camera;
        return rig.GetComponentInChildren<Camera>(true);
    }
    GameObject* Child(GameObject& vehicle, std::string_view name) {
        // Parts of a vehicle are found by name, so renaming one in the scene makes this fail, with
        // a text such as "X has no HeliEnterTrigger" for a vehicle named X.
        Transform* child = vehicle.transform().Find(name);
        return Need(child != nullptr, name,
                    std::string(vehicle.name()) + " has no " + std::string(name))
                   ? &child->gameObject()
                   : nullptr;
    }

  private:
    static GameObject* Dog() {
        LevelManager_ZQ* level = LevelManager_ZQ::instace.Get();
        return level ? level->Dog.Get() : nullptr;
    }

    GameManager& manager_;
    // Both views point at string literals, which outlive the coroutine. A temporary string passed
    // here would dangle after the first wait.
    std::string_view operation_;
    std::string_view failure_;
    bool failed_ = false;
    // Lives as long as one switch, so the next switch warns afresh about the same object.
    std::set<std::string, std::less<>> warned_;
};

}  // namespace

// A switch is a coroutine so that it can wait without holding up the frame; its caller does not
// wait for it to finish.
void GameManager::Run(Async task) {
    engine().async().Start(std::move(task), handle());
}

// ---- Car and tank -----------------------------------------------------------------------------

void GameManager::GetInVehicle() {
    Run(GetInVehicleTask());
}

Async GameManager::GetInVehicleTask() {
    using UI = UiManagerObject_ZQ;
    // The task keeps its own reference, because CurrentCar may change during the wait. The car may
    // also be destroyed by then, so it is tested again before the retargeting.
    Ref<GameObject> car = CurrentCar;
    if (!car)
        co_return;
    SwitchSteps steps(*this, "GetInVehicle");
    // A car without health leaves the character's bar on screen; the other vehicles are bound
    // without this test.
    if (car->GetComponent<kit::Damage>())
        steps.BindHealthBar(*car);

    steps.ShowDog(false);
    steps.Show(&UI::GetInCar, false, "GetInCar");
    steps.Show(&UI::GetInCarOnVideo, false, "GetInCarOnVideo");
    steps.Show(&UI::GetOutCar, true, "GetOutCar");
    // ShowFade runs first, as the argument, so the cover is up now and its lift is due 1.5 s from
    // here, well after the 50 ms wait.
    SwitchSteps::LiftFadeLater(Fade::Entering, steps.ShowFade(Fade::Entering));
    steps.Meter(false);

    auto* properties = car->GetComponent<VehicleProperties>();
    if (properties) {
        properties->SetEnabled(true);
        if (properties->CarEnterTrigger)
            properties->CarEnterTrigger->SetActive(false);
        properties->VehicleReadyForDrive();
    }

    GameObject* rigObject = steps.Need(VehicleCamera, "VehicleCamera");
    auto* rig = rigObject ? rigObject->GetComponent<kit::CarCamera>() : nullptr;
    UI* ui = steps.Screens();
    // A weapon launcher is what makes the vehicle a tank here. A vehicle without
    // VehicleProperties, or whose launcher is empty, is set up as a car.
    if (kit::WeaponLauncher* launcher = properties ? properties->_WeaponLauncher.Get() : nullptr) {
        if (ui)
            ui->TankActive();
        launcher->SetEnabled(true);
        launcher->aimCamera = rig ? rig->cam() : nullptr;
        if (auto* skids = engine().FindObjectOfType<kit::CarSkidMarks>())
            skids->SetEnabled(false);
        steps.Show(&UI::TankFireBtn, true, "TankFireBtn");
        if (auto* effect = steps.Need(CameraEffectOf(rig), "the car camera's effect"))
            effect->SetEnabled(true);
    } else {
        steps.Show(&UI::TankFireBtn, false, "TankFireBtn");
        if (ui)
            ui->CarActive();
    }
    // The turret is looked up apart from the launcher, so a vehicle with only one of the two still
    // gets that one switched on.
    if (auto* turret = car->GetComponentInChildren<kit::TankTurret>(true))
        turret->SetEnabled(true);
    SwitchSteps::SetMarker(*car, false);

    steps.Show(TPSPlayer, false, "TPSPlayer");
    steps.Show(TpsCamera, false, "TpsCamera");
    steps.Show(VehicleCamera, true, "VehicleCamera");
    DefaultCamera = VehicleCamera;

    // The listeners are called before the wait, while TpsStatus still holds the old mode; they
    // must go by the argument.
    OnVehicleInteraction.Invoke(PlayerStatus::CarDriving);
    co_await Delay{kSwitchWaitMs};

    TpsStatus = PlayerStatus::CarDriving;
    // Fetched anew, since the pointers taken before the wait may no longer be valid.
    rigObject = VehicleCamera.Get();
    rig = rigObject ? rigObject->GetComponent<kit::CarCamera>() : nullptr;
    // The rig's own cam() comes first. A VehicleCamera without a kit::CarCamera falls back to a
    // camera found on or below it, and an absent one to null.
    if (car)
        steps.Retarget(car->transform(), rig         ? rig->cam()
                                         : rigObject ? SwitchSteps::CameraOf(*rigObject)
                                                     : nullptr);
}

void GameManager::GetOutVehicle() {
    Run(GetOutVehicleTask());
}

Async GameManager::GetOutVehicleTask() {
    using UI = UiManagerObject_ZQ;
    SwitchSteps steps(*this, "GetOutVehicle");
    Ref<GameObject> car = CurrentCar;
    // Without the car the player still gets back on foot; only the car's own steps are skipped.
    steps.Need(car, "the car");
    steps.UnbindHealthBar();
    if (car)
        SwitchSteps::SetMarker(*car, true);

    // Held as a Ref, not a raw pointer, because the trial branch waits and the car may go
    // meanwhile. Each later use tests it again.
    Ref<VehicleProperties> properties = car ? car->GetComponent<VehicleProperties>() : nullptr;
    if (properties && properties->IsOneTimeTrile) {
        // The trial is over: the car cannot be entered again and goes away shortly.
        co_await Delay{kSwitchWaitMs};
        if (properties && properties->CarEnterTrigger)
            engine().Destroy(properties->CarEnterTrigger.Get());
        // The removal acts on SpecialCar, not on car, so the trial car has to be stored in that
        // field for it to disappear.
        Invoke("SpecialCarDestroy", kTrialCarRemovalSeconds);
    } else if (properties && properties->CarEnterTrigger) {
        properties->CarEnterTrigger->SetActive(true);
    }

    // For a trial car everything from here on comes 50 ms later than for another car, and
    // TpsStatus changes about 100 ms after the start.
    steps.Show(&UI::GetOutCar, false, "GetOutCar");
    SwitchSteps::LiftFadeLater(Fade::Leaving, steps.ShowFade(Fade::Leaving));
    steps.Show(TPSPlayer, true, "TPSPlayer");
    steps.Show(TpsCamera, true, "TpsCamera");
    steps.Show(VehicleCamera, false, "VehicleCamera");
    steps.ShowDog(true);
    DefaultCamera = TpsCamera;

    if (kit::WeaponLauncher* launcher = properties ? properties->_WeaponLauncher.Get() : nullptr) {
        launcher->SetEnabled(false);
        // The search passes true here because GetInVehicleTask switched the skid marks off.
        if (auto* skids = engine().FindObjectOfType<kit::CarSkidMarks>(true))
            skids->SetEnabled(true);
        GameObject* rigObject = VehicleCamera.Get();
        if (auto* effect = steps.Need(
                CameraEffectOf(rigObject ? rigObject->GetComponent<kit::CarCamera>() : nullptr),
                "the car camera's effect"))
            effect->SetEnabled(false);
    }
    if (auto* turret = car ? car->GetComponentInChildren<kit::TankTurret>(true) : nullptr)
        turret->SetEnabled(false);

    if (properties) {
        properties->GetOutVehicle();
        // Without a TpsPosition the character is not moved and shows wherever its object already
        // is.
        if (properties->TpsPosition)
            steps.PlaceCharacterAndDog(*properties->TpsPosition);
    }

    OnVehicleInteraction.Invoke(PlayerStatus::ThirdPerson);
    co_await Delay{kSwitchWaitMs};

    TpsStatus = PlayerStatus::ThirdPerson;
    steps.Show(&UI::MobileOnBtn, true, "MobileOnBtn");
    steps.RetargetToCharacter();
}

// ---- Motorbike and bicycle -------------------------------------------------------------------

void GameManager::GetInForBike() {
    Run(GetInForBikeTask());
}

Async GameManager::GetInForBikeTask() {
    using UI = UiManagerObject_ZQ;
    SwitchSteps steps(*this, "GetInForBike");
    Ref<GameObject> bike = CurrentCar;
    if (bike) {
        steps.BindHealthBar(*bike);
        SwitchSteps::SetMarker(*bike, false);
    }
    steps.ShowDog(false);
    if (!bike)
        co_return;

    // Declared outside the steps because the first one fills it and the end of the task uses it,
    // with a wait between.
    Claim entering;
    steps.Reporting("Exception at GetInBike ");
    // Each reported step is a lambda called on the spot, so a return leaves only that step and the
    // task carries on with the wait and the new TpsStatus.
    [&] {
        if (!steps.Mount(&UI::GetInBike, &UI::GetInBikeOnVideo, "GetInBike", "GetInBikeOnVideo",
                         entering))
            return;
        if (auto* drive = bike->GetComponent<BikeControl>()) {
            drive->SetEnabled(true);
            drive->PlayEngineSounds(true);
        }
        MakeDynamic(*bike);
        SwitchSteps::HideCone(*bike);
        SwitchSteps::TakeSeat(*bike);
        // Last in the step, so the listeners are not told when Mount has failed.
        OnVehicleInteraction.Invoke(PlayerStatus::BikeDriving);
    }();
    steps.Unreported();

    co_await Delay{kSwitchWaitMs};
    TpsStatus = PlayerStatus::BikeDriving;

    steps.Reporting("Exception at GetInBike 2 ");
    [&] {
        // The bike may have been destroyed during the wait, so it is asked for again, this time
        // under the second step's text.
        GameObject* ridden = steps.Need(bike, "the motorbike");
        kit::BikeCamera* follow = ridden ? steps.Need(bikeCamera, "bikeCamera") : nullptr;
        if (!follow)
            return;
        follow->target = &ridden->transform();
        if (auto* drive = ridden->GetComponent<BikeControl>()) {
            drive->ShowRider(true);
            drive->ShowFirstBrakeLight(true);
            drive->PlayWheelEffects();
        }
        if (steps.RideCamera(*follow, &UI::BikeControl, "BikeControl"))
            steps.Retarget(ridden->transform(), SwitchSteps::CameraOf(follow->gameObject()));
    }();
    steps.Unreported();
    // Outside both steps, so the cover goes even if the second one failed. The 1.5 s count from
    // here, which keeps it up about 1.55 s in all.
    SwitchSteps::LiftFadeLater(Fade::Entering, entering);
}

// Both two-wheelers share one way off. The flag picks the texts and the control layer, and the
// handling of pedals, sound and brake light.
void GameManager::GetOutForBike() {
    Run(GetOffTwoWheeler(false));
}

void GameManager::GetOutForBiCycle() {
    Run(GetOffTwoWheeler(true));
}

void GameManager::GetInForBiCycle() {
    Run(GetInForBiCycleTask());
}

Async GameManager::GetInForBiCycleTask() {
    using UI = UiManagerObject_ZQ;
    SwitchSteps steps(*this, "GetInForBiCycle");
    Ref<GameObject> bicycle = CurrentCar;
    if (bicycle)
        steps.BindHealthBar(*bicycle);
    steps.ShowDog(false);
    if (bicycle)
        SwitchSteps::SetMarker(*bicycle, false);
    if (!bicycle)
        co_return;

    Claim entering;
    steps.Reporting("Exception at GetInForBicycle ");
    [&] {
        // Level, facing the manager's own heading.
        const float heading = transform().eulerAngles().y;
        // Done before Mount, so the bicycle is set upright even if mounting then fails. Lying at a
        // roll of 80 with the manager heading 90, it ends at 0, 90, 0.
        bicycle->transform().SetRotation(math::Euler(0.0f, heading, 0.0f));
        if (!steps.Mount(&UI::GetInBiCycle, &UI::GetInBiCycleOnVideo, "GetInBiCycle",
                         "GetInBiCycleOnVideo", entering))
            return;
        MakeDynamic(*bicycle);
        auto* drive = bicycle->GetComponent<BikeControl>();
        if (drive)
            if (auto* pedals = drive->GetComponentInChildren<Padel>(true))
                pedals->SetEnabled(true);
        SwitchSteps::HideCone(*bicycle);
        if (drive) {
            drive->SetEnabled(true);
            drive->PlayEngineSounds(false);  // a bicycle is silent
        }
        SwitchSteps::TakeSeat(*bicycle);
    }();
    steps.Unreported();

    // Unlike the motorbike's, this call stands outside the step and is made even when Mount has
    // failed.
    OnVehicleInteraction.Invoke(PlayerStatus::BiCycleDriving);
    co_await Delay{kSwitchWaitMs};

    TpsStatus = PlayerStatus::BiCycleDriving;
    steps.Reporting("Exception at GetInForBicycle 2 ");
    [&] {
        GameObject* ridden = steps.Need(bicycle, "the bicycle");
        kit::BikeCamera* follow = ridden ? steps.Need(bikeCamera, "bikeCamera") : nullptr;
        if (!follow)
            return;
        follow->target = &ridden->transform();
        auto* drive = ridden->GetComponent<BikeControl>();
        if (drive) {
            drive->ShowRider(true);
            drive->ShowFirstBrakeLight(false);
        }
        if (!steps.RideCamera(*follow, &UI::BiCycleControls, "BiCycleControls"))
            return;
        if (drive)
            drive->PlayWheelEffects();
        if (kit::MinimapCanvas* minimap = steps.Need(canvasController, "canvasController"))
            minimap->SetPlayer(&ridden->transform());
    }();
    steps.Unreported();
    // The HUD is retargeted apart from the step, so it follows the bicycle even if the step
    // stopped at an absent control layer. If one of the three is absent it is skipped without a
    // warning.
    if (bicycle && System && bikeCamera) {
        System->ChangePlayerController(&bicycle->transform());
        System->ChangePlayerCamera(SwitchSteps::CameraOf(bikeCamera->gameObject()));
    }
    SwitchSteps::LiftFadeLater(Fade::Entering, entering);
}

// Works in two reported steps around a one-second wait: the first parks the machine and sets the
// character down, the second gives back the controls and the camera. A failure in the first does
// not stop the second, and TpsStatus becomes ThirdPerson either way.
Async GameManager::GetOffTwoWheeler(bool bicycle) {
    using UI = UiManagerObject_ZQ;
    SwitchSteps steps(*this, bicycle ? "GetOutForBiCycle" : "GetOutForBike");
    Ref<GameObject> bike = CurrentCar;
    steps.Reporting(bicycle ? "Exception at GetOutForBicycle " : "Exception at GetOutForBike ");
    [&] {
        if (!steps.Need(bool(bike), "the two-wheeler", "no two-wheeler to get off") ||
            !steps.UnbindHealthBar())
            return;
        SwitchSteps::SetMarker(*bike, true);
        if (!steps.Meter(false))
            return;
        auto* drive = bike->GetComponent<BikeControl>();
        if (bicycle)
            if (auto* pedals = bike->GetComponentInChildren<Padel>(true))
                pedals->SetEnabled(false);
        // A two-wheeler without a drive model has nothing of it to stop.
        if (drive) {
            drive->ShowRider(false);
            // A bicycle was already silenced on getting in, so only a motorbike has engine sounds
            // to stop.
            if (!bicycle)
                drive->PlayEngineSounds(false);
            drive->SetEnabled(false);
        }
        auto* parking = bike->GetComponent<BikeCheckonGround>();
        if (parking) {
            parking->CheckForGrounded();
            if (parking->BikeEnterTrigger)
                parking->BikeEnterTrigger->SetActive(true);
        }
        auto* seat = bike->GetComponent<BikeComponents>();
        if (seat)
            seat->SetEnabled(false);
        // The lift is arranged as soon as the cover shows, so the returns below cannot leave the
        // screen covered.
        SwitchSteps::LiftFadeLater(Fade::Leaving, steps.ShowFade(Fade::Leaving));
        // ShowFade gives back a claim, not a success flag, so an absent cover can be noticed only
        // through failed().
        if (steps.failed() || !steps.Show(TPSPlayer, true, "TPSPlayer"))
            return;
        // Passing this test proves that seat is not null, which the dereference after it relies
        // on.
        if (!steps.Need(seat && seat->DriverTransform, "DriverTransform",
                        bike->name() + " has no place to step off") ||
            !steps.PlaceCharacterAndDog(*seat->DriverTransform))
            return;
        if (drive && !bicycle)
            drive->ShowFirstBrakeLight(false);
    }();
    steps.Unreported();

    OnVehicleInteraction.Invoke(PlayerStatus::ThirdPerson);
    // The cover went up just before this wait and lifts at 1.5 s, so the change of camera at about
    // 1 s happens beneath it.
    co_await Delay{kTwoWheelerOffWaitMs};

    TpsStatus = PlayerStatus::ThirdPerson;
    steps.Reporting(bicycle ? "Exception at GetOutForBicycle2 " : "Exception at GetOutForBike2 ");
    [&] {
        // The first absent object ends the step, and whatever comes after it stays as it was while
        // riding.
        if (!steps.Show(&UI::MobileOnBtn, true, "MobileOnBtn") ||
            !steps.Show(bicycle ? &UI::BiCycleControls : &UI::BikeControl, false,
                        bicycle ? "BiCycleControls" : "BikeControl") ||
            !steps.Show(&UI::ThirdPersonControls, true, "ThirdPersonControls"))
            return;
        kit::BikeCamera* follow = steps.Need(bikeCamera, "bikeCamera");
        if (!follow)
            return;
        follow->gameObject().SetActive(false);
        if (!steps.Show(TpsCamera, true, "TpsCamera"))
            return;
        DefaultCamera = TpsCamera;
        steps.RetargetToCharacter();
    }();
    steps.Unreported();
}

// ---- Helicopter ------------------------------------------------------------------------------

void GameManager::GetInHeli() {
    Run(GetInHeliTask());
}

// Stricter than the other get-ins: failed() is tested after each step but the last, and a failure
// ends the whole switch. TpsStatus becomes Heli only once the gauges, cone, trigger, flight
// controller, camera and canvas layers have been found.
Async GameManager::GetInHeliTask() {
    using UI = UiManagerObject_ZQ;
    SwitchSteps steps(*this, "GetInHeli");
    Ref<GameObject> heli = CurrentCar;
    if (heli) {
        steps.BindHealthBar(*heli);
        SwitchSteps::SetMarker(*heli, false);
    }
    steps.ShowDog(false);
    // Shown before the test for the helicopter, so the cover comes and goes even when there is
    // none to enter.
    const Claim entering = steps.ShowFade(Fade::Entering);
    // Whichever step ends the switch, the cover it showed is lifted as usual, never left over
    // the screen.
    struct LiftOnEnd {
        Claim claim;
        // Runs when the coroutine's locals are destroyed, at an early co_return as well as at the
        // end, so the 1.5 s count from that moment.
        ~LiftOnEnd() { SwitchSteps::LiftFadeLater(Fade::Entering, claim); }
    } lift{entering};
    if (!heli)
        co_return;

    // A Ref, since it is read again after the wait, when the controller may be gone.
    Ref<kit::HeliController> flight;
    steps.Reporting("Exception at current car First");
    [&] {
        if (!steps.Meter(false))
            return;
        MakeDynamic(*heli);
        GameObject* cone = steps.Child(*heli, "ConeEffectForHeli");
        if (!cone)
            return;
        cone->SetActive(false);
        GameObject* trigger = steps.Child(*heli, "HeliEnterTrigger");
        if (!trigger)
            return;
        trigger->SetActive(false);
        flight = heli->GetComponent<kit::HeliController>();
        if (kit::HeliController* controller = steps.Need(flight, "HeliController"))
            controller->SetEngineSound(true);
    }();
    // Has to be read before the next Reporting call, which clears the flag.
    if (steps.failed())
        co_return;

    Ref<kit::HeliCamera> follow;
    steps.Reporting("Exception at LevelManager  ");
    [&] {
        LevelManager_ZQ* level = LevelManager_ZQ::instace.Get();
        if (!steps.Need(level != nullptr, "the level manager", "the level manager is missing"))
            return;
        follow = level->HeliCamera;
        kit::HeliCamera* camera = steps.Need(follow, "HeliCamera");
        if (!camera || !steps.Screens())
            return;
        camera->gameObject().SetActive(true);
        // DefaultCamera changes only if all three layers were found.
        if (steps.Show(&UI::HeliCanvas, true, "HeliCanvas") &&
            steps.Show(&UI::HeliGetIn, false, "HeliGetIn") &&
            steps.Show(&UI::HeliGetInOnVideo, false, "HeliGetInOnVideo"))
            DefaultCamera = &camera->gameObject();
    }();
    if (steps.failed())
        co_return;

    // Without the character or its camera there is no one to seat.
    if (!TPSPlayer || !TpsCamera)
        co_return;
    // The character is hidden only now, after everything the first two steps need was found; a
    // switch that ended earlier leaves it and its camera on.
    TPSPlayer->SetActive(false);
    TpsCamera->SetActive(false);
    OnVehicleInteraction.Invoke(PlayerStatus::Heli);
    co_await Delay{kSwitchWaitMs};

    steps.Reporting("Exception at CanvasController  ");
    [&] {
        // Written before the tests below, so the mode is Heli even if one of them fails: the
        // character is already hidden and the listeners have been told.
        TpsStatus = PlayerStatus::Heli;
        GameObject* flown = steps.Need(heli, "the helicopter");
        kit::HeliCamera* camera = flown ? steps.Need(follow, "HeliCamera") : nullptr;
        if (camera)
            steps.Retarget(flown->transform(), SwitchSteps::CameraOf(camera->gameObject()));
    }();
    if (steps.failed())
        co_return;

    // Flight is switched on only here, after the mode, the map and the HUD have changed over.
    // Either rotor may be absent.
    if (kit::HeliController* controller = flight.Get()) {
        controller->SetEnabled(true);
        if (controller->mainRotor)
            controller->mainRotor->SetEnabled(true);
        if (controller->tailRotor)
            controller->tailRotor->SetEnabled(true);
    }
    steps.Reporting("Exception at FollowTargetCamera target  ");
    // No test of failed() is needed after this last step: a null flown skips the assignment and
    // nothing follows it.
    kit::HeliCamera* camera = steps.Need(follow, "HeliCamera");
    GameObject* flown = camera ? steps.Need(heli, "the helicopter") : nullptr;
    if (flown)
        camera->Target = &flown->transform();
}

void GameManager::GetOutHeli() {
    Run(GetOutHeliTask());
}

// None of this is a reported step, so an absent object costs only its own action and the task runs
// on to its end.
Async GameManager::GetOutHeliTask() {
    using UI = UiManagerObject_ZQ;
    SwitchSteps steps(*this, "GetOutHeli");
    Ref<GameObject> heli = CurrentCar;
    // Without the helicopter the player still gets back on foot.
    steps.Need(heli, "the helicopter");
    steps.UnbindHealthBar();
    if (heli)
        SwitchSteps::SetMarker(*heli, true);
    SwitchSteps::LiftFadeLater(Fade::Leaving, steps.ShowFade(Fade::Leaving));

    // A raw pointer is enough, as it is not used after the wait; the same holds for follow.
    kit::HeliController* flight = heli ? heli->GetComponent<kit::HeliController>() : nullptr;
    if (flight)
        flight->SetEngineSound(false);
    if (heli) {
        if (GameObject* trigger = steps.Child(*heli, "HeliEnterTrigger"))
            trigger->SetActive(true);
        if (GameObject* cone = steps.Child(*heli, "ConeEffectForHeli"))
            cone->SetActive(true);
    }
    if (flight)
        flight->HeliEngineOff();
    // A level without a helicopter camera is passed over without a warning, as Need is not used
    // here.
    LevelManager_ZQ* level = LevelManager_ZQ::instace.Get();
    kit::HeliCamera* follow = level ? level->HeliCamera.Get() : nullptr;
    if (follow)
        follow->gameObject().SetActive(false);
    steps.Show(&UI::HeliCanvas, false, "HeliCanvas");
    steps.Show(TPSPlayer, true, "TPSPlayer");
    steps.Show(TpsCamera, true, "TpsCamera");

    if (auto* entry = heli ? heli->GetComponent<HeliTrigger>() : nullptr;
        entry && entry->TPSPositionForHeli)
        steps.PlaceCharacterAndDog(*entry->TPSPositionForHeli);
    DefaultCamera = TpsCamera;

    // The controller and its rotors are disabled only after HeliEngineOff has been called on it
    // above.
    if (flight) {
        if (flight->mainRotor)
            flight->mainRotor->SetEnabled(false);
        if (flight->tailRotor)
            flight->tailRotor->SetEnabled(false);
        flight->SetEnabled(false);
    }
    // The car and two-wheeler tasks leave CurrentCar as it is. After a helicopter it is empty and
    // must be set again before the next get-in can do its work.
    CurrentCar = nullptr;
    // The next entry shows this camera before its last step sets a target, so the old one is
    // cleared here.
    if (follow)
        follow->Target = nullptr;

    OnVehicleInteraction.Invoke(PlayerStatus::ThirdPerson);
    co_await Delay{kSwitchWaitMs};

    TpsStatus = PlayerStatus::ThirdPerson;
    steps.Show(&UI::MobileOnBtn, true, "MobileOnBtn");
    steps.RetargetToCharacter();
}

}  // namespace citydrive
