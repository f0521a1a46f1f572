/*
 * Reacts to what its object touches: a vehicle entry trigger shows the get-in button and the
 * controls and enables the car controller on this same object, while a trigger with the finish tag
 * calls ShowComplete. Contact with an AI car only writes a log line.
 */
#include "game/missions/TriggerManager.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/gameplay/UiManagerObject_ZQ.h"
#include "kit/car/CarController.h"

namespace citydrive {

using namespace engine;

void TriggerManager::OnTriggerEnter(Collider& other) {
    UiManagerObject_ZQ* ui = UiManagerObject_ZQ::instance.Get();
    if (other.gameObject().CompareTag("TPSTrigger")) {
        if (ui && ui->GetInCar)
            ui->GetInCar->SetActive(true);
        if (auto* controller = GetComponent<kit::CarController>())
            controller->SetEnabled(true);
        if (ui && ui->controls)
            ui->controls->SetActive(true);
        // An entry trigger is done here and is never tested for the finish tag.
        return;
    }
    if (other.gameObject().CompareTag(FinishTag) && ui)
        ui->ShowComplete();
}

void TriggerManager::OnCollisionStay(const Collision& collision) {
    if (const GameObject* other = collision.gameObject.Get(); other && other->CompareTag(AiCarTag))
        log::Info("Called 1");
}

}  // namespace citydrive
