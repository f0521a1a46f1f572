/*
 * Sorts the triggers the player walks into and acts on them. Coins go to a pickup coroutine;
 * vehicle triggers are classed by tag, then traced up to their vehicle, which becomes the game
 * manager's current car and decides which of two UI buttons is shown. Leaving uses the same tag
 * classes to find and hide both buttons, so entry and exit agree without any state kept here.
 */
#include "game/missions/TPSTriggerManager.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/gameplay/CoinPickup.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/UiManagerObject_ZQ.h"
#include "game/vehicles/BikeComponents.h"
#include "game/vehicles/BikeControl.h"
#include "game/vehicles/ChangeTag.h"
#include "game/vehicles/VehicleProperties.h"
#include "kit/car/CarController.h"
#include "kit/helicopter/HeliController.h"

#include <string_view>

namespace citydrive {

using namespace engine;

namespace {

// Pointers to members of the UI class, not to buttons: a Prompt can be built without a UI object,
// and ui->*field picks the button when it is needed.
struct Prompt {
    Ref<GameObject> UiManagerObject_ZQ::*free;
    Ref<GameObject> UiManagerObject_ZQ::*onVideo;
};

enum class EntryKind { None, Car, Heli, Bike, BiCycle };

// An exact match of the trigger's own tag; any other tag gives None, on which both trigger
// handlers return without changing anything.
EntryKind KindOf(const GameObject& trigger) {
    const std::string_view tag = trigger.tag();
    if (tag == "TPSTrigger")
        return EntryKind::Car;
    if (tag == "HeliTrigger")
        return EntryKind::Heli;
    if (tag == "BikeTrigger")
        return EntryKind::Bike;
    if (tag == "BiCycleTrigger")
        return EntryKind::BiCycle;
    return EntryKind::None;
}

Prompt PromptOf(EntryKind kind) {
    using UI = UiManagerObject_ZQ;
    switch (kind) {
        case EntryKind::Car:
            return {&UI::GetInCar, &UI::GetInCarOnVideo};
        case EntryKind::Heli:
            return {&UI::HeliGetIn, &UI::HeliGetInOnVideo};
        case EntryKind::Bike:
            return {&UI::GetInBike, &UI::GetInBikeOnVideo};
        case EntryKind::BiCycle:
            return {&UI::GetInBiCycle, &UI::GetInBiCycleOnVideo};
        case EntryKind::None:
            break;
    }
    // For None both pointers are null and must not be applied to a UI object; the handlers leave
    // on None before asking.
    return {nullptr, nullptr};
}

// The vehicle whose trigger this is (the nearest controller on the trigger or above it) and
// whether it may be entered without a video.
struct Entry {
    GameObject* vehicle = nullptr;
    bool free = false;
};

Entry EntryOf(EntryKind kind, const GameObject& trigger) {
    switch (kind) {
        case EntryKind::Car: {
            auto* car = trigger.GetComponentInParent<kit::CarController>();
            if (!car)
                return {};
            auto* properties = car->GetComponent<VehicleProperties>();
            // A car without VehicleProperties is not free, so it gets the video button.
            return {&car->gameObject(), properties && properties->NotShowAdForSit};
        }
        case EntryKind::Heli: {
            auto* heli = trigger.GetComponentInParent<kit::HeliController>();
            if (!heli)
                return {};
            auto* entry = heli->GetComponent<HeliTrigger>();
            return {&heli->gameObject(), entry && entry->isNotShowRewardedForSit};
        }
        case EntryKind::Bike:
        case EntryKind::BiCycle: {
            // The two-wheeler is the object of its drive model; one parked without a drive
            // model is still found by its seat.
            GameObject* vehicle = nullptr;
            if (auto* drive = trigger.GetComponentInParent<BikeControl>())
                vehicle = &drive->gameObject();
            else if (auto* found = trigger.GetComponentInParent<BikeComponents>())
                vehicle = &found->gameObject();
            if (!vehicle)
                return {};
            const auto* seat = vehicle->GetComponent<BikeComponents>();
            // The seat's flag decides first. For a bicycle, car properties replace it in either
            // direction: a seat flag of true with a property flag of false gives false.
            bool free = seat && seat->isNotShowRewardedForSit;
            // A bicycle that carries car properties is governed by their flag.
            if (kind == EntryKind::BiCycle)
                if (auto* properties = vehicle->GetComponent<VehicleProperties>())
                    free = properties->NotShowAdForSit;
            return {vehicle, free};
        }
        case EntryKind::None:
            break;
    }
    return {};
}

}  // namespace

void TPSTriggerManager::Awake() {
    Method("OffCoinsEffect", [this] { OffCoinsEffect(); });
}

void TPSTriggerManager::OffCoinsEffect() {
    if (UiManagerObject_ZQ* ui = UiManagerObject_ZQ::instance.Get(); ui && ui->Triggereffect)
        ui->Triggereffect->SetActive(false);
}

void TPSTriggerManager::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag("Coin")) {
        const GameManager* manager = GameManager::Instance.Get();
        if (gameObject().activeInHierarchy() && manager &&
            manager->TpsStatus == PlayerStatus::ThirdPerson) {
            UiManagerObject_ZQ* ui = UiManagerObject_ZQ::instance.Get();
            // The method name passed here is the one Awake registers, so the two strings must be
            // changed together.
            StartCoroutine(CoinPickup::Collect(*this, &other.gameObject(),
                                               ui ? ui->Triggereffect : Ref<GameObject>(),
                                               "OffCoinsEffect"));
        }
        // A coin ends here whether or not it was collected, so it is never classed as a vehicle
        // trigger.
        return;
    }
    const EntryKind kind = KindOf(other.gameObject());
    if (kind == EntryKind::None)
        return;
    const Entry entry = EntryOf(kind, other.gameObject());
    // Written even when no vehicle was found, so a trigger without one clears the current car and
    // does not leave the last one standing.
    if (GameManager* manager = GameManager::Instance.Get())
        manager->CurrentCar = entry.vehicle;
    UiManagerObject_ZQ* ui = UiManagerObject_ZQ::instance.Get();
    if (!ui || !entry.vehicle)
        return;
    const Prompt prompt = PromptOf(kind);
    // A button reference that is unset is skipped: nothing is shown, though the current car stays
    // set.
    if (Ref<GameObject>& button = ui->*(entry.free ? prompt.free : prompt.onVideo))
        button->SetActive(true);
}

void TPSTriggerManager::OnTriggerExit(Collider& other) {
    const EntryKind kind = KindOf(other.gameObject());
    if (kind == EntryKind::None)
        return;
    // A trigger switched off (the get-in switch hides it) has not been walked out of.
    if (!other.isActiveAndEnabled())
        return;
    if (UiManagerObject_ZQ* ui = UiManagerObject_ZQ::instance.Get()) {
        const Prompt prompt = PromptOf(kind);
        // Both buttons are hidden, because exit does not work out again which one entry showed.
        for (auto field : {prompt.free, prompt.onVideo})
            if (Ref<GameObject>& button = ui->*field)
                button->SetActive(false);
    }
    if (GameManager* manager = GameManager::Instance.Get())
        manager->CurrentCar = nullptr;
}

}  // namespace citydrive
