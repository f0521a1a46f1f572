#include "game/gameplay/GameManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StateValues.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/math/Math.h"
#include "engine/math/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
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
#include "kit/weapons/WeaponLauncher.h"

#include <stdexcept>
#include <string>

namespace citydrive {

using namespace engine;

float GameManager::accelFwd = 0.0f;
float GameManager::accelBack = 0.0f;
float GameManager::steerAmount = 0.0f;
bool GameManager::brake = false;
bool GameManager::shift = false;

using Fade = UiManagerObject_ZQ::Fade;

namespace {

constexpr int kSwitchWaitMs = 50;
constexpr int kTwoWheelerOffWaitMs = 1000;
constexpr float kFadeSeconds = 1.5f;
constexpr float kFirstFadeSeconds = 2.0f;
constexpr float kTrialCarRemovalSeconds = 10.0f;

// The screens must exist for a switch to show its buttons; their absence is a failure of the
// step that needed them, reported like any other.
UiManagerObject_ZQ& Screens() {
    UiManagerObject_ZQ* screens = UiManagerObject_ZQ::instance.Get();
    if (!screens)
        throw std::logic_error("the gameplay screens are missing");
    return *screens;
}

void Show(const Ref<GameObject>& object, bool show) {
    object->SetActive(show);
}

GameObject& Child(GameObject& vehicle, std::string_view name) {
    Transform* child = vehicle.transform().Find(name);
    if (!child)
        throw std::logic_error(std::string(vehicle.name()) + " has no " + std::string(name));
    return child->gameObject();
}

bool IsTraffic(const GameObject& vehicle) {
    const auto* properties = vehicle.GetComponent<VehicleProperties>();
    return properties && properties->TrafficVehicle;
}

void SetMarker(GameObject& vehicle, bool on) {
    if (IsTraffic(vehicle))
        return;  // traffic cars keep their own markers
    if (auto* item = vehicle.GetComponent<kit::MinimapItem>())
        item->SetMarkerOn(on);
}

void MakeDynamic(GameObject& vehicle) {
    if (auto* body = vehicle.GetComponent<Rigidbody>())
        body->SetKinematic(false);
}

// Position and heading of `point`, no tilt.
void PlaceAt(GameObject& object, const Transform& point) {
    const float heading = math::Heading(point.forward(), point.eulerAngles().y);
    object.transform().SetPositionAndRotation(point.position(), math::Euler(0.0f, heading, 0.0f));
}

}  // namespace

// ---- Creation and the frame -----------------------------------------------------------------

void GameManager::Awake() {
    Instance = this;
    if (canvasController && TPSPlayer)
        canvasController->SetPlayer(&TPSPlayer->transform());
    controlMode = ControlMode::touch;
    Method("FadeImageOff", [this] { FadeImageOff(); });
    Method("FadeImageForTpsOff", [this] { FadeImageForTpsOff(); });
    Method("SpecialCarDestroy", [this] { SpecialCarDestroy(); });
    PublishState();
}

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
        return [this, i]() -> Value {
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
    UiManagerObject_ZQ& ui = Screens();
    ui.LiftFadeLater(Fade::Leaving, ui.FadeClaim(Fade::Leaving), kFirstFadeSeconds);
    Show(ui.MobileOnBtn, true);
    UiManagerObject_ZQ::SetGroupVisible(*ui.MetterForBike, false);
    if (LevelManager_ZQ* level = LevelManager_ZQ::instace.Get(); level && level->Dog && TPSPlayer)
        level->Dog->transform().SetPositionAndRotation(TPSPlayer->transform().position(),
                                                       TPSPlayer->transform().rotation());
    DefaultCamera = TpsCamera;
}

void GameManager::OnDestroy() {
    if (Instance.Get() == this)
        Instance = nullptr;
}

void GameManager::Update() {
    auto follow = [this](const Transform* target) {
        if (TrafficSpawn && target)
            TrafficSpawn->SetPosition(target->position());
    };
    auto hidePhone = [] {
        if (UiManagerObject_ZQ* ui = UiManagerObject_ZQ::instance.Get(); ui && ui->MobileOnBtn)
            ui->MobileOnBtn->SetActive(false);
    };
    switch (TpsStatus) {
        case PlayerStatus::BiCycleDriving:
        case PlayerStatus::BikeDriving:
            follow(bikecamera.Get());
            hidePhone();
            break;
        case PlayerStatus::CarDriving:
            follow(VehicleCamera ? &VehicleCamera->transform() : nullptr);
            hidePhone();
            break;
        case PlayerStatus::Heli:
            hidePhone();
            break;
        case PlayerStatus::ThirdPerson:
            follow(DefaultCamera ? &DefaultCamera->transform() : nullptr);
            break;
    }
    if (IsUseUnlimited && CurrentCar)
        if (auto* launcher = CurrentCar->GetComponentInChildren<kit::WeaponLauncher>())
            launcher->Fire();
}

void GameManager::FadeImageOff() {
    Screens().HideFade(Fade::Entering);
}

void GameManager::FadeImageForTpsOff() {
    Screens().HideFade(Fade::Leaving);
}

void GameManager::LiftFadeLater(Fade fade, Claim claim) {
    if (UiManagerObject_ZQ* ui = UiManagerObject_ZQ::instance.Get())
        ui->LiftFadeLater(fade, claim, kFadeSeconds);
}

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

void GameManager::SpecialCarDestroy() {
    if (SpecialCar)
        engine().Destroy(SpecialCar.Get());
}

// ---- Common pieces ---------------------------------------------------------------------------

void GameManager::Run(Async task) {
    engine().async().Start(std::move(task), handle());
}

void GameManager::ReportFailure(std::string_view prefix, std::string_view what) {
    kit::analytics::GameAnalytics::Of(engine()).NewErrorEvent(
        kit::analytics::ErrorSeverity::Error, std::string(prefix) + std::string(what));
}

void GameManager::BindVehicleHealthBar(GameObject& vehicle) {
    UiManagerObject_ZQ& ui = Screens();
    Show(ui.CarHealthBar, true);
    if (auto* bar = ui.CarHealthBar->GetComponent<CarHealthUI>())
        bar->carHealthController = vehicle.GetComponent<kit::Damage>();
    Show(ui.CharacterHelathBar, false);
}

void GameManager::UnbindVehicleHealthBar() {
    UiManagerObject_ZQ& ui = Screens();
    Show(ui.CarHealthBar, false);
    Show(ui.CharacterHelathBar, true);
    ShowDog(true);
}

void GameManager::Retarget(Transform& player, Camera* camera) {
    canvasController->SetPlayer(&player);
    System->ChangePlayerController(&player);
    System->ChangePlayerCamera(camera);
}

void GameManager::RetargetToCharacter() {
    Retarget(TPSPlayer->transform(), CameraOf(*TpsCamera));
}

void GameManager::ShowDog(bool show) {
    if (LevelManager_ZQ* level = LevelManager_ZQ::instace.Get(); level && level->Dog)
        level->Dog->SetActive(show);
}

void GameManager::PlaceCharacterAndDog(const Transform& point) {
    PlaceAt(*TPSPlayer, point);
    if (LevelManager_ZQ* level = LevelManager_ZQ::instace.Get(); level && level->Dog)
        PlaceAt(*level->Dog, point);
}

Camera* GameManager::CameraOf(const GameObject& rig) const {
    if (auto* camera = rig.GetComponent<Camera>())
        return camera;
    return rig.GetComponentInChildren<Camera>(true);
}

// ---- Car and tank -----------------------------------------------------------------------------

void GameManager::GetInVehicle() {
    Run(GetInVehicleTask());
}

Async GameManager::GetInVehicleTask() {
    Ref<GameObject> car = CurrentCar;
    if (!car)
        co_return;
    UiManagerObject_ZQ& ui = Screens();
    if (car->GetComponent<kit::Damage>())
        BindVehicleHealthBar(*car);

    ShowDog(false);
    Show(ui.GetInCar, false);
    Show(ui.GetInCarOnVideo, false);
    Show(ui.GetOutCar, true);
    LiftFadeLater(Fade::Entering, ui.ShowFade(Fade::Entering));
    UiManagerObject_ZQ::SetGroupVisible(*ui.MetterForBike, false);

    auto* properties = car->GetComponent<VehicleProperties>();
    if (properties) {
        properties->SetEnabled(true);
        if (properties->CarEnterTrigger)
            properties->CarEnterTrigger->SetActive(false);
        properties->VehicleReadyForDrive();
    }

    auto* rig = VehicleCamera->GetComponent<kit::CarCamera>();
    if (kit::WeaponLauncher* launcher = properties ? properties->_WeaponLauncher.Get() : nullptr) {
        ui.TankActive();
        launcher->SetEnabled(true);
        launcher->aimCamera = rig ? rig->cam() : nullptr;
        if (auto* skids = engine().FindObjectOfType<kit::CarSkidMarks>())
            skids->SetEnabled(false);
        Show(ui.TankFireBtn, true);
    } else {
        Show(ui.TankFireBtn, false);
        ui.CarActive();
    }
    SetMarker(*car, false);

    Show(TPSPlayer, false);
    Show(TpsCamera, false);
    Show(VehicleCamera, true);
    DefaultCamera = VehicleCamera;

    OnVehicleInteraction.Invoke(PlayerStatus::CarDriving);
    co_await Delay{kSwitchWaitMs};

    TpsStatus = PlayerStatus::CarDriving;
    if (car)
        Retarget(car->transform(), rig ? rig->cam() : CameraOf(*VehicleCamera));
}

void GameManager::GetOutVehicle() {
    Run(GetOutVehicleTask());
}

Async GameManager::GetOutVehicleTask() {
    Ref<GameObject> car = CurrentCar;
    if (!car)
        throw std::logic_error("no vehicle to get out of");
    UnbindVehicleHealthBar();
    SetMarker(*car, true);

    Ref<VehicleProperties> properties = car->GetComponent<VehicleProperties>();
    if (properties && properties->IsOneTimeTrile) {
        // The trial is over: the car cannot be entered again and goes away shortly.
        co_await Delay{kSwitchWaitMs};
        if (properties && properties->CarEnterTrigger)
            engine().Destroy(properties->CarEnterTrigger.Get());
        Invoke("SpecialCarDestroy", kTrialCarRemovalSeconds);
    } else if (properties && properties->CarEnterTrigger) {
        properties->CarEnterTrigger->SetActive(true);
    }
    if (!car)
        co_return;  // removed during the wait

    UiManagerObject_ZQ& ui = Screens();
    Show(ui.GetOutCar, false);
    LiftFadeLater(Fade::Leaving, ui.ShowFade(Fade::Leaving));
    Show(TPSPlayer, true);
    Show(TpsCamera, true);
    Show(VehicleCamera, false);
    ShowDog(true);
    DefaultCamera = TpsCamera;

    if (kit::WeaponLauncher* launcher = properties ? properties->_WeaponLauncher.Get() : nullptr) {
        launcher->SetEnabled(false);
        if (auto* skids = engine().FindObjectOfType<kit::CarSkidMarks>(true))
            skids->SetEnabled(true);
    }

    if (properties) {
        properties->GetOutVehicle();
        if (properties->TpsPosition)
            PlaceCharacterAndDog(*properties->TpsPosition);
    }

    OnVehicleInteraction.Invoke(PlayerStatus::ThirdPerson);
    co_await Delay{kSwitchWaitMs};

    TpsStatus = PlayerStatus::ThirdPerson;
    Show(Screens().MobileOnBtn, true);
    RetargetToCharacter();
}

// ---- Motorbike and bicycle -------------------------------------------------------------------

void GameManager::GetInForBike() {
    Run(GetInForBikeTask());
}

Async GameManager::GetInForBikeTask() {
    Ref<GameObject> bike = CurrentCar;
    if (bike) {
        BindVehicleHealthBar(*bike);
        SetMarker(*bike, false);
    }
    ShowDog(false);
    if (!bike)
        co_return;

    Claim entering;
    try {
        UiManagerObject_ZQ& ui = Screens();
        UiManagerObject_ZQ::SetGroupVisible(*ui.MetterForBike, true);
        Show(ui.GetInBike, false);
        Show(ui.GetInBikeOnVideo, false);
        Show(TPSPlayer, false);
        entering = ui.ShowFade(Fade::Entering);
        if (auto* drive = bike->GetComponent<BikeControl>()) {
            drive->SetEnabled(true);
            drive->PlayEngineSounds(true);
        }
        MakeDynamic(*bike);
        auto* parking = bike->GetComponent<BikeCheckonGround>();
        if (parking && parking->ConeEffect)
            parking->ConeEffect->SetActive(false);
        if (auto* seat = bike->GetComponent<BikeComponents>())
            seat->SetEnabled(true);
        if (parking) {
            parking->SetEnabled(true);
            if (parking->BikeEnterTrigger)
                parking->BikeEnterTrigger->SetActive(false);
        }
        OnVehicleInteraction.Invoke(PlayerStatus::BikeDriving);
    } catch (const std::exception& e) {
        ReportFailure("Exception at GetInBike ", e.what());
    }

    co_await Delay{kSwitchWaitMs};
    TpsStatus = PlayerStatus::BikeDriving;

    try {
        bikeCamera->target = &bike->transform();
        if (auto* drive = bike->GetComponent<BikeControl>()) {
            drive->ShowRider(true);
            drive->ShowFirstBrakeLight(true);
            drive->PlayWheelEffects();
        }
        UiManagerObject_ZQ& ui = Screens();
        bikeCamera->gameObject().SetActive(true);
        Show(TpsCamera, false);
        DefaultCamera = &bikeCamera->gameObject();
        Show(ui.BikeControl, true);
        Show(ui.ThirdPersonControls, false);
        Retarget(bike->transform(), CameraOf(bikeCamera->gameObject()));
    } catch (const std::exception& e) {
        ReportFailure("Exception at GetInBike 2 ", e.what());
    }
    LiftFadeLater(Fade::Entering, entering);
}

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
    Ref<GameObject> bicycle = CurrentCar;
    if (bicycle)
        BindVehicleHealthBar(*bicycle);
    ShowDog(false);
    if (bicycle)
        SetMarker(*bicycle, false);
    if (!bicycle)
        co_return;

    Claim entering;
    try {
        // Level, facing the manager's own heading.
        const float heading = transform().eulerAngles().y;
        bicycle->transform().SetRotation(math::Euler(0.0f, heading, 0.0f));
        UiManagerObject_ZQ& ui = Screens();
        UiManagerObject_ZQ::SetGroupVisible(*ui.MetterForBike, true);
        Show(ui.GetInBiCycle, false);
        Show(ui.GetInBiCycleOnVideo, false);
        Show(TPSPlayer, false);
        entering = ui.ShowFade(Fade::Entering);
        MakeDynamic(*bicycle);
        auto* drive = bicycle->GetComponent<BikeControl>();
        if (drive)
            if (auto* pedals = drive->GetComponentInChildren<Padel>(true))
                pedals->SetEnabled(true);
        auto* parking = bicycle->GetComponent<BikeCheckonGround>();
        if (parking && parking->ConeEffect)
            parking->ConeEffect->SetActive(false);
        if (drive) {
            drive->SetEnabled(true);
            drive->PlayEngineSounds(false);  // a bicycle is silent
        }
        if (auto* seat = bicycle->GetComponent<BikeComponents>())
            seat->SetEnabled(true);
        if (parking) {
            parking->SetEnabled(true);
            if (parking->BikeEnterTrigger)
                parking->BikeEnterTrigger->SetActive(false);
        }
    } catch (const std::exception& e) {
        ReportFailure("Exception at GetInForBicycle ", e.what());
    }

    OnVehicleInteraction.Invoke(PlayerStatus::BiCycleDriving);
    co_await Delay{kSwitchWaitMs};

    TpsStatus = PlayerStatus::BiCycleDriving;
    try {
        bikeCamera->target = &bicycle->transform();
        auto* drive = bicycle->GetComponent<BikeControl>();
        if (drive) {
            drive->ShowRider(true);
            drive->ShowFirstBrakeLight(false);
        }
        UiManagerObject_ZQ& ui = Screens();
        bikeCamera->gameObject().SetActive(true);
        Show(TpsCamera, false);
        DefaultCamera = &bikeCamera->gameObject();
        Show(ui.BiCycleControls, true);
        Show(ui.ThirdPersonControls, false);
        if (drive)
            drive->PlayWheelEffects();
        canvasController->SetPlayer(&bicycle->transform());
    } catch (const std::exception& e) {
        ReportFailure("Exception at GetInForBicycle 2 ", e.what());
    }
    if (bicycle && System && bikeCamera) {
        System->ChangePlayerController(&bicycle->transform());
        System->ChangePlayerCamera(CameraOf(bikeCamera->gameObject()));
    }
    LiftFadeLater(Fade::Entering, entering);
}

Async GameManager::GetOffTwoWheeler(bool bicycle) {
    const char* failure =
        bicycle ? "Exception at GetOutForBicycle " : "Exception at GetOutForBike ";
    const char* lateFailure =
        bicycle ? "Exception at GetOutForBicycle2 " : "Exception at GetOutForBike2 ";
    Ref<GameObject> bike = CurrentCar;
    try {
        if (!bike)
            throw std::logic_error("no two-wheeler to get off");
        UnbindVehicleHealthBar();
        SetMarker(*bike, true);
        UiManagerObject_ZQ& ui = Screens();
        UiManagerObject_ZQ::SetGroupVisible(*ui.MetterForBike, false);
        auto* drive = bike->GetComponent<BikeControl>();
        if (bicycle)
            if (auto* pedals = bike->GetComponentInChildren<Padel>(true))
                pedals->SetEnabled(false);
        // A two-wheeler without a drive model has nothing of it to stop.
        if (drive) {
            drive->ShowRider(false);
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
        LiftFadeLater(Fade::Leaving, ui.ShowFade(Fade::Leaving));
        Show(TPSPlayer, true);
        if (!seat || !seat->DriverTransform)
            throw std::logic_error(bike->name() + " has no place to step off");
        PlaceCharacterAndDog(*seat->DriverTransform);
        if (drive && !bicycle)
            drive->ShowFirstBrakeLight(false);
    } catch (const std::exception& e) {
        ReportFailure(failure, e.what());
    }

    OnVehicleInteraction.Invoke(PlayerStatus::ThirdPerson);
    co_await Delay{kTwoWheelerOffWaitMs};

    try {
        TpsStatus = PlayerStatus::ThirdPerson;
        UiManagerObject_ZQ& ui = Screens();
        Show(ui.MobileOnBtn, true);
        Show(bicycle ? ui.BiCycleControls : ui.BikeControl, false);
        Show(ui.ThirdPersonControls, true);
        bikeCamera->gameObject().SetActive(false);
        Show(TpsCamera, true);
        DefaultCamera = TpsCamera;
        RetargetToCharacter();
    } catch (const std::exception& e) {
        ReportFailure(lateFailure, e.what());
    }
}

// ---- Helicopter ------------------------------------------------------------------------------

void GameManager::GetInHeli() {
    Run(GetInHeliTask());
}

Async GameManager::GetInHeliTask() {
    Ref<GameObject> heli = CurrentCar;
    if (heli) {
        BindVehicleHealthBar(*heli);
        SetMarker(*heli, false);
    }
    ShowDog(false);
    const Claim entering = Screens().ShowFade(Fade::Entering);
    if (!heli)
        co_return;

    Ref<kit::HeliController> flight;
    try {
        UiManagerObject_ZQ::SetGroupVisible(*Screens().MetterForBike, false);
        MakeDynamic(*heli);
        Child(*heli, "ConeEffectForHeli").SetActive(false);
        Child(*heli, "HeliEnterTrigger").SetActive(false);
        flight = heli->GetComponent<kit::HeliController>();
        flight->SetEngineSound(true);
    } catch (const std::exception& e) {
        ReportFailure("Exception at current car First", e.what());
        co_return;
    }

    Ref<kit::HeliCamera> follow;
    try {
        LevelManager_ZQ* level = LevelManager_ZQ::instace.Get();
        if (!level)
            throw std::logic_error("the level manager is missing");
        follow = level->HeliCamera;
        UiManagerObject_ZQ& ui = Screens();
        follow->gameObject().SetActive(true);
        Show(ui.HeliCanvas, true);
        Show(ui.HeliGetIn, false);
        Show(ui.HeliGetInOnVideo, false);
        DefaultCamera = &follow->gameObject();
    } catch (const std::exception& e) {
        ReportFailure("Exception at LevelManager  ", e.what());
        co_return;
    }

    try {
        if (!TPSPlayer || !TpsCamera)
            co_return;
        Show(TPSPlayer, false);
        Show(TpsCamera, false);
        OnVehicleInteraction.Invoke(PlayerStatus::Heli);
    } catch (const std::exception& e) {
        ReportFailure("Exception at TpsPlayercamera  ", e.what());
        co_return;
    }
    co_await Delay{kSwitchWaitMs};

    try {
        TpsStatus = PlayerStatus::Heli;
        Retarget(heli->transform(), CameraOf(follow->gameObject()));
    } catch (const std::exception& e) {
        ReportFailure("Exception at CanvasController  ", e.what());
        co_return;
    }

    if (flight) {
        flight->SetEnabled(true);
        if (flight->mainRotor)
            flight->mainRotor->SetEnabled(true);
        if (flight->tailRotor)
            flight->tailRotor->SetEnabled(true);
    }
    try {
        follow->Target = &heli->transform();
    } catch (const std::exception& e) {
        ReportFailure("Exception at FollowTargetCamera target  ", e.what());
        co_return;
    }
    LiftFadeLater(Fade::Entering, entering);
}

void GameManager::GetOutHeli() {
    Run(GetOutHeliTask());
}

Async GameManager::GetOutHeliTask() {
    Ref<GameObject> heli = CurrentCar;
    if (!heli)
        throw std::logic_error("no helicopter to get out of");
    UnbindVehicleHealthBar();
    SetMarker(*heli, true);
    UiManagerObject_ZQ& ui = Screens();
    LiftFadeLater(Fade::Leaving, ui.ShowFade(Fade::Leaving));

    auto* flight = heli->GetComponent<kit::HeliController>();
    if (flight)
        flight->SetEngineSound(false);
    Child(*heli, "HeliEnterTrigger").SetActive(true);
    Child(*heli, "ConeEffectForHeli").SetActive(true);
    if (flight)
        flight->HeliEngineOff();
    LevelManager_ZQ* level = LevelManager_ZQ::instace.Get();
    kit::HeliCamera* follow = level ? level->HeliCamera.Get() : nullptr;
    if (follow)
        follow->gameObject().SetActive(false);
    Show(ui.HeliCanvas, false);
    Show(TPSPlayer, true);
    Show(TpsCamera, true);

    if (auto* entry = heli->GetComponent<HeliTrigger>(); entry && entry->TPSPositionForHeli)
        PlaceCharacterAndDog(*entry->TPSPositionForHeli);
    DefaultCamera = TpsCamera;

    if (flight) {
        if (flight->mainRotor)
            flight->mainRotor->SetEnabled(false);
        if (flight->tailRotor)
            flight->tailRotor->SetEnabled(false);
        flight->SetEnabled(false);
    }
    CurrentCar = nullptr;
    if (follow)
        follow->Target = nullptr;

    OnVehicleInteraction.Invoke(PlayerStatus::ThirdPerson);
    co_await Delay{kSwitchWaitMs};

    TpsStatus = PlayerStatus::ThirdPerson;
    Show(Screens().MobileOnBtn, true);
    RetargetToCharacter();
}

}  // namespace citydrive
