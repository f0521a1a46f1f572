/*
 * Runs the panels of the gameplay scene: each shows or hides its own root and works on the clock,
 * the play controls and other objects through the shared UiManagerObject_ZQ, which Attach must
 * supply first. Panels that stop the clock set its scale to 0, and the closing methods set it to 1
 * without remembering an earlier value. Mission endings run as delayed calls on the manager, from
 * MissionComplete to Complte to showmissioncomplete, or from MissionWasted to Wasedtd, until
 * Continue clears the mission's state.
 */
#include "game/gameplay/ScreenPanels.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/math/Math.h"
#include "engine/math/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/AdRequests.h"
#include "game/core/ChosenVehicle.h"
#include "game/core/PrefsManager.h"
#include "game/core/SceneRoutes.h"
#include "game/core/SoundManagerZQ.h"
#include "game/core/Wallet.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LevelManager_ZQ.h"
#include "game/gameplay/Maps.h"
#include "game/gameplay/OpenWorldManager.h"
#include "game/gameplay/TimeController.h"
#include "game/gameplay/UiManagerObject_ZQ.h"
#include "game/gameplay/ZQ_OpenWorldLevelProperties.h"
#include "kit/analytics/GameAnalytics.h"
#include "kit/car/CarController.h"
#include "kit/sceneloader/SceneLoader.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace citydrive {

using namespace engine;
using kit::analytics::GameAnalytics;
using kit::analytics::ProgressionStatus;
using screens::SetShown;
using screens::StopBody;
using screens::StopCurrentVehicle;

namespace screens {

// An unset reference is skipped, so callers pass optional scene objects without a test of their
// own.
void SetShown(const Ref<GameObject>& part, bool shown) {
    if (part)
        part->SetActive(shown);
}

SoundManagerZQ* Sound() {
    return SoundManagerZQ::Instance.Get();
}

void PlayClick() {
    if (SoundManagerZQ* sound = Sound())
        sound->PlayOneShotSounds(sound->click);
}

// Clears spin as well as speed, so a tumbling car does not keep turning. The body is not made
// kinematic, so forces can move it again.
void StopBody(GameObject* vehicle) {
    if (!vehicle)
        return;
    if (auto* body = vehicle->GetComponent<Rigidbody>()) {
        body->SetVelocity(Vec3(0.0f));
        body->SetAngularVelocity(Vec3(0.0f));
    }
}

void StopCurrentVehicle() {
    if (GameManager* manager = GameManager::Instance.Get())
        StopBody(manager->CurrentCar.Get());
}

}  // namespace screens

namespace {

GameManager* Manager() {
    return GameManager::Instance.Get();
}

std::string LevelText() {
    return std::to_string(PrefsManager::GetCurrentLevel());
}

// Takes a pointer to member, so the clip is read only once the sound manager is known to exist.
void PlayMusic(ClipRef SoundManagerZQ::*clip) {
    if (SoundManagerZQ* sound = screens::Sound())
        sound->PlayAudio(sound->*clip);
}

}  // namespace

// ---- The panel ----------------------------------------------------------------------------

void ScreenPanel::Attach(UiManagerObject_ZQ& screens, Ref<GameObject> root) {
    screens_ = &screens;
    root_ = std::move(root);
}

void ScreenPanel::Show() {
    SetShown(root_, true);
}

void ScreenPanel::Hide() {
    SetShown(root_, false);
}

// The root's own switch: it stays true while a parent is hidden, unlike activeInHierarchy.
bool ScreenPanel::shown() const {
    return root_ && root_->activeSelf();
}

// Throws instead of returning null, so callers use the result untested. Both a panel not yet
// attached and a manager destroyed since end up here.
UiManagerObject_ZQ& ScreenPanel::screens() const {
    UiManagerObject_ZQ* screens = screens_.Get();
    if (!screens)
        throw std::logic_error(gameObject().name() + ": the gameplay screens are gone");
    return *screens;
}

// ---- Panels that stop play ----------------------------------------------------------------

void PauseScreen::Open() {
    UiManagerObject_ZQ& ui = screens();
    screens::PlayClick();
    SetShown(ui.MobileOnBtn, false);
    Show();
    ui.SetTimeScale(0.0f);
    ui.HideGamePlay();
    // Asked for last, when the clock has stopped and the panel is already up beneath the ad.
    AdRequests::ShowInterstitial();
}

void PauseScreen::Resume() {
    UiManagerObject_ZQ& ui = screens();
    screens::PlayClick();
    Hide();
    // Play goes on at 1, whatever the scale was before the pause.
    ui.SetTimeScale(1.0f);
    ui.ShowGamePlay();
}

// Sets the text in each case, then picks by mode. "free" hides the panel and runs the clock;
// otherwise level mode 0 shows it and stops the clock. The remaining level modes act only under
// "missionmode", so for another game mode with level mode 1 just the text changes.
void ObjectiveScreen::ShowObjective(const std::string& statment) {
    UiManagerObject_ZQ& ui = screens();
    if (ui.ObjectiveText)
        ui.ObjectiveText->SetText(statment);
    const std::string gameMode = PrefsManager::GetGameMode();
    const int levelMode = PrefsManager::GetLevelMode();
    if (gameMode == "free") {
        Hide();
        ui.SetTimeScale(1.0f);
    } else if (levelMode == 0) {
        Show();
        ui.SetTimeScale(0.0f);
        ui.HideGamePlay();  // play waits for the panel's button
    } else if (gameMode == "missionmode") {
        // With a cut-scene set the panel stays hidden, and only level mode 1 touches the clock.
        // Without one, level modes other than 1 show the panel while the clock runs.
        if (ui.CutScene) {
            Hide();
            if (levelMode == 1)
                ui.SetTimeScale(1.0f);
        } else if (levelMode != 1) {
            Show();
            ui.SetTimeScale(1.0f);
        }
    }
}

void ObjectiveScreen::Close() {
    UiManagerObject_ZQ& ui = screens();
    Hide();
    ui.SetTimeScale(1.0f);
    ui.ShowGamePlay();
}

void LevelFailScreen::ShowFail() {
    UiManagerObject_ZQ& ui = screens();
    PlayMusic(&SoundManagerZQ::levelFail);
    AdRequests::ShowInterstitial();
    SetShown(ui.MobileOnBtn, false);
    ShowNow();
}

// The panel without the music and the ad that ShowFail adds. The fail event is sent from here, so
// each call reports one failure, whichever way it came.
void LevelFailScreen::ShowNow() {
    UiManagerObject_ZQ& ui = screens();
    ui.SetTimeScale(0.0f);
    SetShown(ui.OpenWoldData.CallManager, false);
    SetShown(ui.MobileOnBtn, false);
    Show();
    ui.HideGamePlay();
    GameAnalytics::Of(engine()).NewProgressionEvent(ProgressionStatus::Fail,
                                                    PrefsManager::GetGameMode(), LevelText());
}

// Started with this panel's handle as the owner; the call returns at once and the panel follows
// after the delay.
void DeathScreen::ShowDead() {
    engine().async().Start(Sequence(), handle());
}

// In real time, so it plays out while the clock is stopped.
Async DeathScreen::Sequence() {
    // Kept as a Ref across the wait, so SetShown skips the text if it has been destroyed
    // meanwhile.
    const Ref<GameObject> text = screens().YouDeadText;
    PlayMusic(&SoundManagerZQ::levelFail);
    SetShown(screens().MobileOnBtn, false);
    SetShown(text, true);
    co_await Delay{kPanelDelayMs};
    SetShown(text, false);
    // This sequence stops the clock only here, so it does not freeze the world behind the death
    // text.
    ShowPanel();
}

void DeathScreen::ShowPanel() {
    UiManagerObject_ZQ& ui = screens();
    SetShown(ui.OpenWoldData.CallManager, false);
    SetShown(ui.MobileOnBtn, false);
    Show();
    ui.SetTimeScale(0.0f);
    ui.HideGamePlay();
}

void LevelCompleteScreen::ShowComplete() {
    AdRequests::ShowInterstitial();
    SetShown(screens().MobileOnBtn, false);
    CompleteNow();
    PlayMusic(&SoundManagerZQ::LevelComplete);
}

void LevelCompleteScreen::CompleteNow() {
    Show();
    screens().HideGamePlay();
    const std::string gameMode = PrefsManager::GetGameMode();
    // Free play shows the panel but unlocks nothing and reports no progress.
    if (gameMode == "free")
        return;
    const int levelMode = PrefsManager::GetLevelMode();
    const int level = PrefsManager::GetCurrentLevel();
    // Level modes 0 and 1 keep separate unlock counters. With the counter at 5, completing level 5
    // makes it 6, and replaying level 3 afterwards leaves it at 6. A step is always one, even when
    // the level is further ahead.
    if (levelMode == 0 && level >= PrefsManager::GetLevelLocking())
        PrefsManager::SetLevelLocking(PrefsManager::GetLevelLocking() + 1);
    else if (levelMode == 1 && level >= PrefsManager::GetSnowLevelLocking())
        PrefsManager::SetSnowLevelLocking(PrefsManager::GetSnowLevelLocking() + 1);
    GameAnalytics::Of(engine()).NewProgressionEvent(ProgressionStatus::Complete, gameMode,
                                                    LevelText());
}

void LevelCompleteScreen::Next() {
    UiManagerObject_ZQ& ui = screens();
    // Advanced and saved first, as the choice below tests the new number: with TotalLevels at 10,
    // going from 8 to 9 reloads the scene, and going from 9 to 10 opens the menu.
    PrefsManager::SetCurrentLevel(PrefsManager::GetCurrentLevel() + 1);
    SetShown(ui.Loading, true);
    // Past the last level the player goes back to the menu; otherwise the same scene plays
    // the next level.
    const std::string target = PrefsManager::GetCurrentLevel() >= ui.TotalLevels
                                   ? SceneRoutes::Of(engine()).menu
                                   : std::string(engine().activeScene().name());
    ui.LoadBehindLoading(target);
}

// Leaves the clock alone; Continue sets it to 1 in any case.
void VictoryScreen::ShowVictory() {
    screens().HideGamePlay();
    Show();
}

void VictoryScreen::Continue() {
    UiManagerObject_ZQ& ui = screens();
    screens::PlayClick();
    ui.SetTimeScale(1.0f);
    Hide();
    ui.ShowGamePlay();
}

// ---- Open-world missions ------------------------------------------------------------------

void MissionOfferScreen::Accept() {
    UiManagerObject_ZQ& ui = screens();
    ui.SetTimeScale(1.0f);
    SetShown(ui.GetOutCar, false);
    Hide();
    // The mission is not started here: its loading bar leads on to
    // OpenWorldManager::AcceptMission.
    SetShown(ui.FakeLoadingForMission, true);
    ui.ShowGamePlay();
    GameManager* manager = Manager();
    if (!manager)
        return;
    // A player on foot is put into the chosen vehicle first. The selection is checked against
    // Players, so a negative or too large index, or an empty slot, leaves the player on foot.
    if (manager->TpsStatus == PlayerStatus::ThirdPerson) {
        LevelManager_ZQ* level = LevelManager_ZQ::instace.Get();
        const int chosen = DrivableSelection();
        if (level && chosen >= 0 && chosen < static_cast<int>(level->Players.size()) &&
            level->Players[size_t(chosen)]) {
            // Set before GetInVehicle, which is given no vehicle and so has to find it here.
            manager->CurrentCar = level->Players[size_t(chosen)];
            manager->GetInVehicle();
        }
    } else if (manager->TpsStatus == PlayerStatus::CarDriving) {
        // Someone already driving keeps the car, which is brought to a halt before the mission
        // places it.
        StopBody(manager->CurrentCar.Get());
    }
}

void MissionOfferScreen::Reject() {
    UiManagerObject_ZQ& ui = screens();
    Hide();
    SetShown(ui.GetOutCar, true);
    ui.ShowGamePlay();
    ui.SetTimeScale(1.0f);
    AdRequests::ShowInterstitial();
}

void MissionResultScreen::MissionComplete() {
    if (TimeController* timer = TimeController::Instance.Get())
        timer->StopTimer();
    AdRequests::ShowInterstitial();
    // Called by name on the manager, not on this panel, so the spelling has to match the manager's
    // method. The results follow 3 s later, and their panel another 2 s after that.
    screens().Invoke("Complte", 3.0f);
    StopCurrentVehicle();
}

void MissionResultScreen::Complte() {
    UiManagerObject_ZQ& ui = screens();
    ui.HideGamePlay();
    GameManager* manager = Manager();
    if (manager)
        SetShown(manager->DefaultCamera, true);
    if (OpenWorldManager* world = OpenWorldManager::Instance.Get())
        if (ZQ_OpenWorldLevelProperties* mission = world->CurrentMissionProperties.Get()) {
            // Comes before the hiding, since it takes the mission's chain off and brings the
            // traffic back, which hiding the object alone does not do.
            mission->DestryMe();
            mission->gameObject().SetActive(false);
        }
    if (manager && manager->CurrentCar)
        manager->ShowRandomEffects();
    ui.Invoke("showmissioncomplete", 2.0f);
}

void MissionResultScreen::showmissioncomplete() {
    Show();
    UiManagerObject_ZQ::OnAnyPannelAppear();
}

void MissionResultScreen::Continue() {
    UiManagerObject_ZQ& ui = screens();
    OpenWorldManager* world = OpenWorldManager::Instance.Get();
    if (world) {
        // Read before the flags are cleared below. The index may run past the list here: with 3
        // missions 2 becomes 3, and the next acceptance turns it back to 0.
        if (world->Checkpooint)
            PrefsManager::SetCheckPointMission(PrefsManager::GetCheckPointMission() + 1);
        if (world->LapTime)
            PrefsManager::SetLapMission(PrefsManager::GetLapMission() + 1);
    }
    SetShown(ui.OpenWoldData.CounterPanel, false);
    if (world) {
        world->IsMissionOn = false;
        world->Checkpooint = false;
        world->LapTime = false;
    }
    SetShown(ui.Fail, false);
    ui.ShowGamePlay();
    SetShown(ui.GetOutCar, true);
    HideResults();
    if (GameManager* manager = Manager())
        if (DrawMapPath* path = manager->DefultmapPath.Get())
            SetShown(path->line, false);
    if (world)
        if (ZQ_OpenWorldLevelProperties* mission = world->CurrentMissionProperties.Get())
            mission->gameObject().SetActive(false);
}

void MissionResultScreen::MissionWasted() {
    AdRequests::ShowInterstitial();
    // A shorter path than on success: Wasedtd itself shows the panel, with no second delay.
    screens().Invoke("Wasedtd", 2.0f);
    StopCurrentVehicle();
}

void MissionResultScreen::Wasedtd() {
    UiManagerObject_ZQ& ui = screens();
    ui.HideGamePlay();
    if (OpenWorldManager* world = OpenWorldManager::Instance.Get())
        if (ZQ_OpenWorldLevelProperties* mission = world->CurrentMissionProperties.Get()) {
            // The run is over: its chain off and the traffic back, as on success (hiding the
            // set-up object alone left the traffic switched off for good).
            mission->DestryMe();
            mission->gameObject().SetActive(false);
        }
    SetShown(ui.OpenWoldData.Wasted, true);
    if (TimeController* timer = TimeController::Instance.Get())
        SetShown(timer->TimerObject, false);
    if (LevelManager_ZQ* level = LevelManager_ZQ::instace.Get())
        StopBody(level->SelectedPlayer.Get());
}

// Closes both endings, so Continue need not know which one was showing.
void MissionResultScreen::HideResults() {
    Hide();
    SetShown(screens().OpenWoldData.Wasted, false);
}

// ---- Fuel, phone and rewards --------------------------------------------------------------

void FuelScreen::FillFuelbar(float fillAmount) {
    if (Image* bar = screens().fuelBar.Get())
        bar->SetFillAmount(fillAmount);
    // Tested on each call, so a panel closed without refuelling opens again as soon as an empty
    // tank is next reported.
    if (fillAmount <= 0.0f)
        Show();
}

void FuelScreen::RefuelCurrentCar() {
    GameManager* manager = Manager();
    GameObject* car = manager ? manager->CurrentCar.Get() : nullptr;
    if (!car)
        return;
    if (auto* controller = car->GetComponent<kit::CarController>())
        controller->RefillFuel();
    // A kinematic body ignores forces, so a refilled car could not drive off without this.
    if (auto* body = car->GetComponent<Rigidbody>())
        body->SetKinematic(false);
}

void FuelScreen::FillFuelTank() {
    UiManagerObject_ZQ& ui = screens();
    Wallet& wallet = Wallet::Of(engine());
    // The comparison is strict: a balance equal to the price is refused without trying Spend, and
    // a Spend that fails ends in the same error branch.
    if (wallet.coins() > kRefuelPrice && wallet.Spend(kRefuelPrice)) {
        RefuelCurrentCar();
        Hide();
    } else {
        // The error takes the place of the inner part while the fuel panel stays open; CloseError
        // swaps them back.
        SetShown(ui.error, true);
        SetShown(ui.FuelInner, false);
    }
}

// Neither charges coins nor checks for the video, so the caller decides when the refill has been
// earned.
void FuelScreen::FullTankWithVideo() {
    RefuelCurrentCar();
    Hide();
}

void FuelScreen::Close() {
    Hide();
}

void FuelScreen::CloseError() {
    UiManagerObject_ZQ& ui = screens();
    SetShown(ui.error, false);
    SetShown(ui.FuelInner, true);
}

void PhoneScreen::Open() {
    UiManagerObject_ZQ& ui = screens();
    // Shown on each opening, so the phone starts at its first screen even if it was closed from
    // inside a section.
    SetShown(ui.Mob_1stScreen, true);
    SetShown(ui.MobileOnBtn, false);
    SetShown(ui.MobileOffBtn, true);
    Show();
}

void PhoneScreen::Close() {
    UiManagerObject_ZQ& ui = screens();
    SetShown(ui.MobileOnBtn, true);
    SetShown(ui.MobileOffBtn, false);
    // Closes whichever section was open, or the next Open would show it together with the first
    // screen. The list holds pointers, so no Ref is copied.
    for (const Ref<GameObject>* section :
         {&ui.CarSection, &ui.BiCycleSection, &ui.BikeSection, &ui.heliSection})
        SetShown(*section, false);
    Hide();
}

// A section and the first screen replace each other; BackFromSection undoes this for the same
// section.
void PhoneScreen::OpenSection(const Ref<GameObject>& section) {
    screens::PlayClick();
    SetShown(section, true);
    SetShown(screens().Mob_1stScreen, false);
}

void PhoneScreen::BackFromSection(const Ref<GameObject>& section) {
    screens::PlayClick();
    SetShown(section, false);
    SetShown(screens().Mob_1stScreen, true);
}

void RewardButtonsOffer::ShowRandom() {
    UiManagerObject_ZQ& ui = screens();
    ui.Invoke("RewardButtonsOff", kShownSeconds);
    // Clears an earlier offer first, so one button shows at a time.
    HideAll();
    if (ui.RewardButtons.empty())
        return;
    // The size is passed as the upper bound, which relies on Range leaving it out: 4 buttons need
    // indexes 0 to 3.
    SetShown(ui.RewardButtons[size_t(Random::Range(0, static_cast<int>(ui.RewardButtons.size())))],
             true);
}

void RewardButtonsOffer::HideAll() {
    for (const Ref<GameObject>& button : screens().RewardButtons)
        SetShown(button, false);
}

void RewardButtonsOffer::Pay(size_t index) {
    // An index without an entry in kCoins pays nothing.
    if (index < kCoins.size())
        Wallet::Of(engine()).Earn(kCoins[index]);
}

}  // namespace citydrive
