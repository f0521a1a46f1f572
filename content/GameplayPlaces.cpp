/*
 * Hooks two recoveries onto objects that are already built: a click on a respawn button goes to
 * the game manager's BikeRespawn, and a car's death event goes to its ActiveDamageCar. The canvas
 * and the cars must exist before these calls, while the managers are looked up only when an event
 * fires.
 */
#include "content/GameplayPlaces.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiDriver.h"
#include "engine/ui/UiFactory.h"
#include "game/core/SoundManagerZQ.h"
#include "game/gameplay/GameManager.h"
#include "kit/weapons/Damage.h"

namespace citydrive::content {

using namespace engine;

void AddRespawnButtons(Engine& engine) {
    for (const char* leave : {"GameplayCanvas/GetOutCar", "GameplayCanvas/BikeControl/GetOutBike",
                              "GameplayCanvas/BiCycleControls/GetOutBiCycle"}) {
        // A path that isn't found costs only its own button; the loop goes on to the other
        // vehicles.
        GameObject* button = FindUiObject(engine, leave);
        if (!button) {
            log::Warn("No {} on the gameplay canvas; it gets no respawn button", leave);
            continue;
        }
        // Above the leave button, shown with it.
        Button* respawn = CreateButton(button->transform(), "Respawn", "Respawn",
                                       Vec2(0.0f, 115.0f), Vec2(260.0f, 90.0f));
        respawn->GetComponent<Image>()->color = Color(0.55f, 0.35f, 0.10f, 1.0f);
        respawn->onClick.AddListener([] {
            if (SoundManagerZQ* sound = SoundManagerZQ::Instance.Get())
                sound->PlayOneShotSounds(sound->click);
            if (GameManager* manager = GameManager::Instance.Get())
                manager->BikeRespawn();
        });
    }
}

void BringBackDestroyedCars(const std::vector<Ref<GameObject>>& cars) {
    for (const Ref<GameObject>& car : cars) {
        // Empty references and cars without a Damage component are skipped, so the list may hold
        // either.
        auto* damage = car ? car->GetComponent<kit::Damage>() : nullptr;
        if (!damage)
            continue;
        damage->onDeath.AddListener(
            [car] {
                // Checked at the time of death, as the manager or the car may be gone by then.
                GameManager* manager = GameManager::Instance.Get();
                if (!manager || !car)
                    return;
                manager->ActiveDamageCar(car);
                // Switched off, not destroyed, so the same object can be switched on again.
                car->SetActive(false);
            },
            car.Get());
    }
}

}  // namespace citydrive::content
