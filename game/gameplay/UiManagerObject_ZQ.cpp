#include "game/gameplay/UiManagerObject_ZQ.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/StateValues.h"
#include "engine/math/Math.h"
#include "engine/math/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/MyFirebase.h"
#include "game/core/AdRequests.h"
#include "game/core/PrefsManager.h"
#include "game/core/SceneRoutes.h"
#include "game/core/SoundManagerZQ.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LevelManager_ZQ.h"
#include "game/gameplay/TimeController.h"
#include "kit/analytics/GameAnalytics.h"
#include "kit/car/CarController.h"
#include "kit/sceneloader/SceneLoader.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace citydrive {

using namespace engine;
using kit::analytics::GameAnalytics;
using kit::analytics::ProgressionStatus;

namespace {

// Steps whose object the scene does not have are skipped.
void Show(const Ref<GameObject>& object, bool show) {
    if (object)
        object->SetActive(show);
}

void ShowGroup(const Ref<GameObject>& layer, bool visible) {
    if (layer)
        UiManagerObject_ZQ::SetGroupVisible(*layer, visible);
}

SoundManagerZQ* Sound() {
    return SoundManagerZQ::Instance.Get();
}

void ClickSound() {
    if (SoundManagerZQ* sound = Sound())
        sound->PlayOneShotSounds(sound->click);
}

GameManager* Manager() {
    return GameManager::Instance.Get();
}

std::string LevelText() {
    return std::to_string(PrefsManager::GetCurrentLevel());
}

// The coin display object's text: on it or on its child.
Text* CoinText(GameObject* coinBar) {
    if (!coinBar)
        return nullptr;
    if (auto* text = coinBar->GetComponent<Text>())
        return text;
    return coinBar->GetComponentInChildren<Text>(true);
}

void StopBody(GameObject* vehicle) {
    if (!vehicle)
        return;
    if (auto* body = vehicle->GetComponent<Rigidbody>()) {
        body->SetVelocity(Vec3(0.0f));
        body->SetAngularVelocity(Vec3(0.0f));
    }
}

constexpr float kRewardButtonSeconds = 8.0f;
constexpr int kDeathPanelDelayMs = 4000;
constexpr float kCarFadeLiftSeconds = 5.0f;
constexpr int kLeaveFirstResetMs = 5000;
constexpr int kLeaveSecondResetMs = 1000;

}  // namespace

void UiManagerObject_ZQ::SetGroupVisible(GameObject& layer, bool visible) {
    auto* group = layer.GetComponent<CanvasGroup>();
    if (!group)
        throw std::logic_error(layer.name() + " has no canvas group");
    group->alpha = visible ? 1.0f : 0.0f;
    group->interactable = visible;
    group->blocksRaycasts = visible;
}

// ---- Creation ---------------------------------------------------------------------------------

void UiManagerObject_ZQ::Awake() {
    instance = this;
    for (const auto& [name, call] :
         std::initializer_list<std::pair<const char*, void (UiManagerObject_ZQ::*)()>>{
             {"FadeImageShow", &UiManagerObject_ZQ::FadeImageShow},
             {"ShowAdPanel", &UiManagerObject_ZQ::ShowAdPanel},
             {"RewardButtonsOff", &UiManagerObject_ZQ::RewardButtonsOff},
             {"Complte", &UiManagerObject_ZQ::Complte},
             {"showmissioncomplete", &UiManagerObject_ZQ::showmissioncomplete},
             {"Wasedtd", &UiManagerObject_ZQ::Wasedtd}})
        Method(name, [this, call] { (this->*call)(); });

    if (SoundManagerZQ* sound = Sound())
        sound->PlayAudio(sound->BgSound);
    AdRequests::HideRectBanner();
    AdRequests::ShowBanner();
    engine().SetTimeScale(1.0f);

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
    Subscribe();
}

void UiManagerObject_ZQ::OnDisable() {
    GameManager::OnVehicleInteraction.RemoveListener(listener_);
    listener_ = 0;
}

void UiManagerObject_ZQ::Subscribe() {
    // Once only: the first frame subscribes again, and a second listener would run every
    // reaction twice and outlive this component's disabling.
    if (listener_)
        return;
    listener_ = GameManager::OnVehicleInteraction.AddListener(
        [this](PlayerStatus status) { GetInVehicle(status); }, this);
}

void UiManagerObject_ZQ::Start() {
    GameAnalytics::Of(engine()).NewProgressionEvent(ProgressionStatus::Start,
                                                    PrefsManager::GetGameMode(), LevelText());
    if (LevelManager)
        LevelManager->SetEnabled(true);
    if (CoinBarText)
        CoinBarText->SetText(std::to_string(PrefsManager::GetCoinsValue()));
    Subscribe();
    if (PrefsManager::GetOrganicUser() == 0 && MyFirebase::AdsOn())
        Invoke("ShowAdPanel", kAdOfferDelaySeconds);
    Show(CarHealthBar, false);
    Show(CharacterHelathBar, true);
}

// ---- Layers -----------------------------------------------------------------------------------

void UiManagerObject_ZQ::HideGamePlay() {
    ShowGroup(controls, false);
    GameManager* manager = Manager();
    if (manager) {
        Show(manager->HUDNavigationCanvas, false);
        Show(manager->TPSPlayer, false);
    }
    Show(BikeControl, false);
    Show(BiCycleControls, false);
    Show(HeliCanvas, false);
    Show(MiniMap, false);
    Show(CarHealthBar, false);
    Show(CharacterHelathBar, false);
    Show(MobileOnBtn, false);
}

void UiManagerObject_ZQ::ShowGamePlay() {
    Show(MiniMap, true);
    GameManager* manager = Manager();
    if (manager)
        Show(manager->HUDNavigationCanvas, true);
    if (LevelManager_ZQ* level =
            LevelManager.Get() ? LevelManager.Get() : LevelManager_ZQ::instace.Get())
        Show(level->coinBar, true);
    const PlayerStatus mode = manager ? manager->TpsStatus : PlayerStatus::ThirdPerson;
    switch (mode) {
        case PlayerStatus::CarDriving:
            ShowGroup(controls, true);
            Show(MobileOnBtn, false);
            Show(CarHealthBar, true);
            break;
        case PlayerStatus::ThirdPerson:
            if (manager)
                Show(manager->TPSPlayer, true);
            Show(MobileOnBtn, true);
            Show(CharacterHelathBar, true);
            break;
        case PlayerStatus::BikeDriving:
        case PlayerStatus::BiCycleDriving:
        case PlayerStatus::Heli:
            Show(mode == PlayerStatus::BikeDriving      ? BikeControl
                 : mode == PlayerStatus::BiCycleDriving ? BiCycleControls
                                                        : HeliCanvas,
                 true);
            Show(MobileOnBtn, false);
            Show(CarHealthBar, true);
            break;
    }
}

void UiManagerObject_ZQ::ShowObjective(const std::string& statment) {
    if (ObjectiveText)
        ObjectiveText->SetText(statment);
    const std::string gameMode = PrefsManager::GetGameMode();
    const int levelMode = PrefsManager::GetLevelMode();
    if (gameMode == "free") {
        Show(ObjectivePannel, false);
        SetTimeScale(1.0f);
    } else if (levelMode == 0) {
        Show(ObjectivePannel, true);
        SetTimeScale(0.0f);
        HideGamePlay();  // play waits for the panel's button
    } else if (gameMode == "missionmode") {
        if (CutScene) {
            Show(ObjectivePannel, false);
            if (levelMode == 1)
                SetTimeScale(1.0f);
        } else if (levelMode != 1) {
            Show(ObjectivePannel, true);
            SetTimeScale(1.0f);
        }
    }
}

void UiManagerObject_ZQ::HideObjectivePannel() {
    Show(ObjectivePannel, false);
    SetTimeScale(1.0f);
    ShowGamePlay();
}

void UiManagerObject_ZQ::SetTimeScale(float timescale) {
    engine().SetTimeScale(timescale);
}

// ---- Pause and leaving ------------------------------------------------------------------------

void UiManagerObject_ZQ::ShowPause() {
    ShowPauseNow();
}

void UiManagerObject_ZQ::ShowPauseNow() {
    ClickSound();
    Show(MobileOnBtn, false);
    Show(Pause, true);
    SetTimeScale(0.0f);
    HideGamePlay();
    AdRequests::ShowInterstitial();
}

void UiManagerObject_ZQ::Resume() {
    ClickSound();
    Show(Pause, false);
    SetTimeScale(1.0f);
    ShowGamePlay();
}

void UiManagerObject_ZQ::ResumeForVictory() {
    ClickSound();
    SetTimeScale(1.0f);
    Show(VictoryPanel, false);
    ShowGamePlay();
}

void UiManagerObject_ZQ::Restart() {
    ClickSound();
    if (SoundManagerZQ* sound = Sound())
        sound->PlayAudio(sound->BgSound);
    LeaveScene(SceneRoutes::Of(engine()).gameplay, true);
}

void UiManagerObject_ZQ::Home() {
    ClickSound();
    if (SoundManagerZQ* sound = Sound())
        sound->StopAudio(sound->BgSound);
    LeaveScene(SceneRoutes::Of(engine()).menu, false);
}

// Leaving loads another scene behind the loading panel; the two late time-scale writes make
// sure play is not left paused. They belong to the engine, not to this scene (which is gone by
// then), so they run without an owner and touch nothing of the old scene but through Refs. They
// write for the claim leaving took on the clock, so they land only if no one has written the
// time scale since: a panel of the next scene that stopped play keeps it stopped.
void UiManagerObject_ZQ::LeaveScene(const std::string& scene, bool restart) {
    const Claim clock = engine().SetTimeScale(1.0f);
    Show(Loading, true);
    auto* loader = Loading ? Loading->GetComponent<kit::SceneLoader>() : nullptr;
    if (loader)
        loader->LoadScene(scene);
    else
        engine().LoadScene(scene);
    Engine* host = &engine();
    Ref<GameObject> phone = MobileOnBtn;
    auto later = [](Engine* e, Claim claim, Ref<GameObject> phoneButton, bool showPhone) -> Async {
        co_await Delay{kLeaveFirstResetMs};
        e->SetTimeScaleFor(claim, 1.0f);
        if (showPhone && phoneButton)
            phoneButton->SetActive(true);
        co_await Delay{kLeaveSecondResetMs};
        e->SetTimeScaleFor(claim, 1.0f);
    };
    host->async().Start(later(host, clock, phone, restart));
}

void UiManagerObject_ZQ::Next() {
    PrefsManager::SetCurrentLevel(PrefsManager::GetCurrentLevel() + 1);
    Show(Loading, true);
    // Past the last level the player goes back to the menu; otherwise the same scene plays
    // the next level.
    const std::string target = PrefsManager::GetCurrentLevel() >= TotalLevels
                                   ? SceneRoutes::Of(engine()).menu
                                   : std::string(engine().activeScene().name());
    auto* loader = Loading ? Loading->GetComponent<kit::SceneLoader>() : nullptr;
    if (loader)
        loader->LoadScene(target);
    else
        engine().LoadScene(target);
}

// ---- Level end --------------------------------------------------------------------------------

void UiManagerObject_ZQ::ShowComplete() {
    AdRequests::ShowInterstitial();
    Show(MobileOnBtn, false);
    LevelCompleteNow();
    if (SoundManagerZQ* sound = Sound())
        sound->PlayAudio(sound->LevelComplete);
}

void UiManagerObject_ZQ::LevelCompleteNow() {
    Show(Complete, true);
    HideGamePlay();
    const std::string gameMode = PrefsManager::GetGameMode();
    if (gameMode == "free")
        return;
    const int levelMode = PrefsManager::GetLevelMode();
    const int level = PrefsManager::GetCurrentLevel();
    if (levelMode == 0 && level >= PrefsManager::GetLevelLocking())
        PrefsManager::SetLevelLocking(PrefsManager::GetLevelLocking() + 1);
    else if (levelMode == 1 && level >= PrefsManager::GetSnowLevelLocking())
        PrefsManager::SetSnowLevelLocking(PrefsManager::GetSnowLevelLocking() + 1);
    GameAnalytics::Of(engine()).NewProgressionEvent(ProgressionStatus::Complete, gameMode,
                                                    LevelText());
}

void UiManagerObject_ZQ::ShowFail() {
    if (SoundManagerZQ* sound = Sound())
        sound->PlayAudio(sound->levelFail);
    AdRequests::ShowInterstitial();
    Show(MobileOnBtn, false);
    ShowLevelFailNow();
}

void UiManagerObject_ZQ::ShowLevelFailNow() {
    SetTimeScale(0.0f);
    Show(OpenWoldData.CallManager, false);
    Show(MobileOnBtn, false);
    Show(Fail, true);
    HideGamePlay();
    GameAnalytics::Of(engine()).NewProgressionEvent(ProgressionStatus::Fail,
                                                    PrefsManager::GetGameMode(), LevelText());
}

void UiManagerObject_ZQ::ShowDead() {
    engine().async().Start(DeathSequence(), handle());
}

// In real time, so it plays out while the clock is stopped.
Async UiManagerObject_ZQ::DeathSequence() {
    if (SoundManagerZQ* sound = Sound())
        sound->PlayAudio(sound->levelFail);
    Show(MobileOnBtn, false);
    Show(YouDeadText, true);
    co_await Delay{kDeathPanelDelayMs};
    Show(YouDeadText, false);
    ShowDeadPanel();
}

void UiManagerObject_ZQ::ShowDeadPanel() {
    Show(OpenWoldData.CallManager, false);
    Show(MobileOnBtn, false);
    Show(DeadPanel, true);
    SetTimeScale(0.0f);
    HideGamePlay();
}

void UiManagerObject_ZQ::ShowVictory() {
    HideGamePlay();
    Show(VictoryPanel, true);
}

// ---- Open-world missions ----------------------------------------------------------------------
// (The open-world manager's flags and the running mission's set-up join these steps with the
// open-world set-up; until then those steps have no object to act on.)

void UiManagerObject_ZQ::Acceptmission() {
    SetTimeScale(1.0f);
    Show(GetOutCar, false);
    Show(OpenWoldData.CallManager, false);
    Show(FakeLoadingForMission, true);
    ShowGamePlay();
    GameManager* manager = Manager();
    if (!manager)
        return;
    if (manager->TpsStatus == PlayerStatus::ThirdPerson) {
        LevelManager_ZQ* level = LevelManager_ZQ::instace.Get();
        const int chosen = PrefsManager::GetSelectedPlayerValue();
        if (level && chosen >= 0 && chosen < static_cast<int>(level->Players.size()) &&
            level->Players[size_t(chosen)]) {
            manager->CurrentCar = level->Players[size_t(chosen)];
            manager->GetInVehicle();
        }
    } else if (manager->TpsStatus == PlayerStatus::CarDriving) {
        StopBody(manager->CurrentCar.Get());
    }
}

void UiManagerObject_ZQ::RejectMission() {
    Show(OpenWoldData.CallManager, false);
    Show(GetOutCar, true);
    ShowGamePlay();
    SetTimeScale(1.0f);
    AdRequests::ShowInterstitial();
}

void UiManagerObject_ZQ::StopCurrentVehicle() {
    if (GameManager* manager = Manager())
        StopBody(manager->CurrentCar.Get());
}

void UiManagerObject_ZQ::StopMissionTimer() {
    if (TimeController* timer = TimeController::Instance.Get())
        timer->StopTimer();
}

void UiManagerObject_ZQ::HideMissionTimer() {
    if (TimeController* timer = TimeController::Instance.Get())
        Show(timer->TimerObject, false);
}

void UiManagerObject_ZQ::MissionComplete() {
    StopMissionTimer();
    AdRequests::ShowInterstitial();
    Invoke("Complte", 3.0f);
    StopCurrentVehicle();
}

void UiManagerObject_ZQ::Complte() {
    HideGamePlay();
    GameManager* manager = Manager();
    if (manager)
        Show(manager->DefaultCamera, true);
    if (manager && manager->CurrentCar)
        manager->ShowRandomEffects();
    Invoke("showmissioncomplete", 2.0f);
}

void UiManagerObject_ZQ::showmissioncomplete() {
    Show(OpenWoldData.MissionComplete, true);
    OnAnyPannelAppear();
}

void UiManagerObject_ZQ::Continue() {
    Show(OpenWoldData.CounterPanel, false);
    Show(Fail, false);
    ShowGamePlay();
    Show(GetOutCar, true);
    Show(OpenWoldData.MissionComplete, false);
    Show(OpenWoldData.Wasted, false);
}

void UiManagerObject_ZQ::MissionWasted() {
    AdRequests::ShowInterstitial();
    Invoke("Wasedtd", 2.0f);
    StopCurrentVehicle();
}

void UiManagerObject_ZQ::Wasedtd() {
    HideGamePlay();
    Show(OpenWoldData.Wasted, true);
    HideMissionTimer();
    if (LevelManager_ZQ* level = LevelManager_ZQ::instace.Get())
        StopBody(level->SelectedPlayer.Get());
}

void UiManagerObject_ZQ::HideMissionComplete() {
    Show(OpenWoldData.MissionComplete, false);
    Show(OpenWoldData.Wasted, false);
}

void UiManagerObject_ZQ::Showinter() {
    AdRequests::ShowInterstitial();
}

// ---- Phone ------------------------------------------------------------------------------------

void UiManagerObject_ZQ::Mob_On() {
    Show(Mob_1stScreen, true);
    Show(MobileOnBtn, false);
    Show(MobileOffBtn, true);
    Show(Mobile, true);
}

void UiManagerObject_ZQ::Mob_Off() {
    Show(MobileOnBtn, true);
    Show(MobileOffBtn, false);
    for (const Ref<GameObject>* section :
         {&CarSection, &BiCycleSection, &BikeSection, &heliSection})
        Show(*section, false);
    Show(Mobile, false);
}

// ---- Car buttons ------------------------------------------------------------------------------

void UiManagerObject_ZQ::CarActive() {
    for (const Ref<GameObject>* button : {&HandBrake, &CarMetter, &CarDriftBtn, &NosBtnInCar})
        (*button)->SetActive(true);
}

void UiManagerObject_ZQ::TankActive() {
    for (const Ref<GameObject>* button : {&HandBrake, &CarMetter, &CarDriftBtn, &NosBtnInCar})
        (*button)->SetActive(false);
}

void UiManagerObject_ZQ::BuyNitro() {
    Show(NosBtn_B, false);
}

void UiManagerObject_ZQ::OffNosBtn() {
    Show(NosBtn_B, false);
}

// ---- Rewards ----------------------------------------------------------------------------------

void UiManagerObject_ZQ::ShowRandomButttons() {
    Invoke("RewardButtonsOff", kRewardButtonSeconds);
    RewardButtonsOff();
    if (RewardButtons.empty())
        return;
    Show(RewardButtons[size_t(Random::Range(0, static_cast<int>(RewardButtons.size())))], true);
}

void UiManagerObject_ZQ::RewardButtonsOff() {
    for (const Ref<GameObject>& button : RewardButtons)
        Show(button, false);
}

void UiManagerObject_ZQ::AddCoins(int amount) {
    PrefsManager::SetCoinsValue(PrefsManager::GetCoinsValue() + amount);
    LevelManager_ZQ* level =
        LevelManager.Get() ? LevelManager.Get() : LevelManager_ZQ::instace.Get();
    if (Text* text = CoinText(level ? level->coinBar.Get() : nullptr))
        text->SetText(std::to_string(PrefsManager::GetCoinsValue()));
}

void UiManagerObject_ZQ::Reward2x() {
    AddCoins(100);
}
void UiManagerObject_ZQ::Reward3x() {
    AddCoins(150);
}
void UiManagerObject_ZQ::Reward4x() {
    AddCoins(200);
}
void UiManagerObject_ZQ::Reward5x() {
    AddCoins(250);
}
void UiManagerObject_ZQ::Reward6x() {
    AddCoins(300);
}

// ---- Fuel -------------------------------------------------------------------------------------

void UiManagerObject_ZQ::FillFuelbar(float fillAmount) {
    if (fuelBar)
        fuelBar->SetFillAmount(fillAmount);
    if (fillAmount <= 0.0f)
        Show(OutOfFuel, true);
}

void UiManagerObject_ZQ::RefuelCurrentCar() {
    GameManager* manager = Manager();
    GameObject* car = manager ? manager->CurrentCar.Get() : nullptr;
    if (!car)
        return;
    if (auto* controller = car->GetComponent<kit::CarController>())
        controller->RefillFuel();
    if (auto* body = car->GetComponent<Rigidbody>())
        body->SetKinematic(false);
}

void UiManagerObject_ZQ::FillFuelTank() {
    const int coins = PrefsManager::GetCoinsValue();
    if (coins > kRefuelPrice) {
        AddCoins(-kRefuelPrice);
        RefuelCurrentCar();
        Show(OutOfFuel, false);
    } else {
        Show(error, true);
        Show(FuelInner, false);
    }
}

void UiManagerObject_ZQ::FullTankWithVideo() {
    RefuelCurrentCar();
    Show(OutOfFuel, false);
}

void UiManagerObject_ZQ::FuelPanelOff() {
    Show(OutOfFuel, false);
}

void UiManagerObject_ZQ::OffError() {
    Show(error, false);
    Show(FuelInner, true);
}

// ---- Others -----------------------------------------------------------------------------------

void UiManagerObject_ZQ::ShowAdPanel() {
    Show(AdPanel, true);
}

void UiManagerObject_ZQ::HideAdPanel() {
    Show(AdPanel, false);
}

void UiManagerObject_ZQ::FadeImageShow() {
    HideFade(Fade::Leaving);
}

// ---- Fade covers ------------------------------------------------------------------------------

Claim UiManagerObject_ZQ::ShowFade(Fade fade) {
    FadeCover(fade)->SetActive(true);
    return fadeClaims_[int(fade)].Take();
}

void UiManagerObject_ZQ::HideFade(Fade fade) {
    fadeClaims_[int(fade)].Take();
    Show(FadeCover(fade), false);
}

void UiManagerObject_ZQ::LiftFadeLater(Fade fade, Claim claim, float seconds) {
    // Owned by no behaviour, so a paused or inactive screens object holds it like a call by
    // name; it touches the screens only through a Ref.
    engine().tasks().Start(LiftFadeAfter(this, fade, claim, seconds));
}

Task UiManagerObject_ZQ::LiftFadeAfter(Ref<UiManagerObject_ZQ> screens, Fade fade, Claim claim,
                                       float seconds) {
    co_await WaitForSeconds(seconds);
    if (screens && screens->fadeClaims_[int(fade)].Holds(claim))
        Show(screens->FadeCover(fade), false);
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
                LiftFadeLater(Fade::Leaving, FadeClaim(Fade::Leaving), kCarFadeLiftSeconds);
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
        GameAnalytics::Of(engine()).NewErrorEvent(kit::analytics::ErrorSeverity::Error,
                                                  std::string(failure) + e.what());
    }
}

// ---- The timed ad offer -----------------------------------------------------------------------

void Countdowntimer::Awake() {
    Method("ShowPanel", [this] { ShowPanel(); });
}

void Countdowntimer::OnEnable() {
    currentime = startingtime;
    singlecall = false;
}

void Countdowntimer::Update() {
    currentime -= time().deltaTime;
    if (countdountext)
        countdountext->SetText(std::to_string(static_cast<int>(std::lround(currentime))));
    if (currentime > 0.0f || singlecall)
        return;
    currentime = 0.0f;
    singlecall = true;
    UiManagerObject_ZQ::OnAnyPannelAppear();
    AdRequests::ShowInterstitial();
    Invoke("ShowPanel", UiManagerObject_ZQ::kAdOfferDelaySeconds);
    if (UiManagerObject_ZQ* screens = UiManagerObject_ZQ::instance.Get())
        screens->HideAdPanel();
}

void Countdowntimer::ShowPanel() {
    currentime += 10.0f;
    if (UiManagerObject_ZQ* screens = UiManagerObject_ZQ::instance.Get())
        screens->ShowAdPanel();
}

}  // namespace citydrive
