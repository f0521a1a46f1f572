#include "game/gameplay/UiManagerObject_ZQ.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StateValues.h"
#include "engine/ui/CanvasGroup.h"
#include "game/gameplay/GameManager.h"
#include "kit/analytics/GameAnalytics.h"

#include <stdexcept>
#include <string>

namespace citydrive {

using namespace engine;

Ref<UiManagerObject_ZQ> UiManagerObject_ZQ::instance;
UiEvent<> UiManagerObject_ZQ::OnPanelAppear;

void UiManagerObject_ZQ::SetGroupVisible(GameObject& layer, bool visible) {
    auto* group = layer.GetComponent<CanvasGroup>();
    if (!group)
        throw std::logic_error(layer.name() + " has no canvas group");
    group->alpha = visible ? 1.0f : 0.0f;
    group->interactable = visible;
    group->blocksRaycasts = visible;
}

void UiManagerObject_ZQ::Awake() {
    instance = this;
    Method("FadeImageShow", [this] { FadeImageShow(); });
    // The layers shown through their transparency, as scripts see them.
    auto visible = [](const Ref<GameObject>& layer) {
        return [layer]() -> StateValues::Value {
            const auto* group = layer ? layer->GetComponent<CanvasGroup>() : nullptr;
            return group && group->alpha > 0.0f && layer->activeInHierarchy();
        };
    };
    engine().states().Register("screens.carControls", visible(controls), handle());
    engine().states().Register("screens.bikeMeter", visible(MetterForBike), handle());
}

void UiManagerObject_ZQ::OnDestroy() {
    if (instance.Get() == this)
        instance = nullptr;
}

void UiManagerObject_ZQ::OnEnable() {
    listener_ = GameManager::OnVehicleInteraction.AddListener(
        [this](PlayerStatus status) { GetInVehicle(status); }, this);
}

void UiManagerObject_ZQ::OnDisable() {
    GameManager::OnVehicleInteraction.RemoveListener(listener_);
    listener_ = 0;
}

void UiManagerObject_ZQ::CarActive() {
    HandBrake->SetActive(true);
    CarMetter->SetActive(true);
    CarDriftBtn->SetActive(true);
    NosBtnInCar->SetActive(true);
}

void UiManagerObject_ZQ::TankActive() {
    HandBrake->SetActive(false);
    CarMetter->SetActive(false);
    CarDriftBtn->SetActive(false);
    NosBtnInCar->SetActive(false);
}

void UiManagerObject_ZQ::FadeImageShow() {
    FadeImageForTPS->SetActive(false);
}

void UiManagerObject_ZQ::GetInVehicle(PlayerStatus VehicleStatus) {
    const char* failure = "Exception at Else ";
    try {
        switch (VehicleStatus) {
            case PlayerStatus::Heli:
                failure = "Exception at  Heli ";
                ThirdPersonControls->SetActive(false);
                SetGroupVisible(*controls, false);
                break;
            case PlayerStatus::CarDriving:
                failure = "Exception at Car Driving ";
                SetGroupVisible(*controls, true);
                ThirdPersonControls->SetActive(false);
                Invoke("FadeImageShow", 5.0f);
                GetOutCar->SetActive(true);
                GetInCar->SetActive(false);
                break;
            default:
                SetGroupVisible(*controls, false);
                ThirdPersonControls->SetActive(true);
                GetOutCar->SetActive(false);
                break;
        }
    } catch (const std::exception& e) {
        kit::analytics::GameAnalytics::Of(engine()).NewErrorEvent(
            kit::analytics::ErrorSeverity::Error, std::string(failure) + e.what());
    }
}

}  // namespace citydrive
