/*
 * Runs a challenge level as a chain of trigger volumes. currentobjective indexes LevelObjective:
 * OnEnable shows the entry it points to, and a reached LevelObjectiveTrigger hides itself and
 * calls Nextobjective, which shows the following entry or, past the last, the completion screen.
 * Shuffling has to come before the first objective is shown, because the index then refers to the
 * new order. EnterInSecondCity stands apart and sends an analytics event when the player comes in.
 */
#include "game/gameplay/LevelProperties.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "game/gameplay/PlayerContact.h"
#include "game/gameplay/ScreenPanels.h"
#include "game/gameplay/UiManagerObject_ZQ.h"
#include "kit/analytics/GameAnalytics.h"

#include <utility>

namespace citydrive {

using namespace engine;

void LevelProperties::OnEnable() {
    if (freemode)
        for (size_t i = 0; i < LevelObjective.size(); ++i) {
            // Each slot swaps with a random one from itself onwards, so slots already passed stay
            // settled and no objective is lost or doubled.
            const int j =
                Random::Range(static_cast<int>(i), static_cast<int>(LevelObjective.size()));
            std::swap(LevelObjective[i], LevelObjective[size_t(j)]);
        }
    if (currentobjective >= 0 && currentobjective < static_cast<int>(LevelObjective.size()))
        screens::SetShown(LevelObjective[size_t(currentobjective)], true);
}

void LevelProperties::Start() {
    if (UiManagerObject_ZQ* ui = UiManagerObject_ZQ::instance.Get())
        ui->ShowObjective(LevelStatment);
}

GameObject* LevelProperties::CurrentObjective() const {
    if (currentobjective < 0 || currentobjective >= static_cast<int>(LevelObjective.size()))
        return nullptr;
    return LevelObjective[size_t(currentobjective)].Get();
}

void LevelProperties::Nextobjective() {
    ++currentobjective;
    // Testing for equality shows completion once: with three objectives the call that raises the
    // index to 3 shows it, and a further call, at 4, shows nothing.
    if (currentobjective == static_cast<int>(LevelObjective.size())) {
        if (UiManagerObject_ZQ* ui = UiManagerObject_ZQ::instance.Get())
            ui->ShowComplete();
        return;
    }
    // The next one shows as the last is reached (the scene's objectives wait hidden).
    if (currentobjective < static_cast<int>(LevelObjective.size()))
        screens::SetShown(LevelObjective[size_t(currentobjective)], true);
}

void LevelObjectiveTrigger::OnTriggerEnter(Collider& other) {
    if (!IsPlayerCollider(other) || !gameObject().activeSelf())
        return;
    // Hidden before the level is told, so the activeSelf test above turns away a further collider
    // of the same player.
    gameObject().SetActive(false);
    if (LevelProperties* owner = level.Get())
        owner->Nextobjective();
}

void EnterInSecondCity::OnTriggerEnter(Collider& other) {
    if (!IsPlayerCollider(other, PlayerTag) || !presence_.Enter(other))
        return;
    kit::analytics::GameAnalytics::Of(engine()).NewDesignEvent(kEvent);
}

void EnterInSecondCity::OnTriggerExit(Collider& other) {
    presence_.Exit(other);
}

}  // namespace citydrive
