/*
 * The gameplay scene's entry point to its screens: calls arrive here, and most are forwarded to
 * the panel behaviour that does the work, fetched through Screen. What spans several panels is
 * handled here: the layers of play, the coin labels, leaving the scene, the vehicle controls and
 * the fade covers. Awake sets up the instance, the calls by name and the wallet listeners before
 * Start reports the level's start; the vehicle listener lasts as long as the component is enabled.
 * Delayed work holds a claim, so it lapses once someone else has acted. A separate timed ad offer
 * follows at the end.
 */
#include "game/gameplay/UiManagerObject_ZQ.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/StateValues.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/MyFirebase.h"
#include "game/core/AdRequests.h"
#include "game/core/PrefsManager.h"
#include "game/core/SceneRoutes.h"
#include "game/core/SoundManagerZQ.h"
#include "game/core/Wallet.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LevelManager_ZQ.h"
#include "kit/analytics/GameAnalytics.h"
#include "kit/sceneloader/SceneLoader.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace citydrive {

using namespace engine;
using kit::analytics::GameAnalytics;
using kit::analytics::ProgressionStatus;

namespace {

using screens::Sound;

void Show(const Ref<GameObject>& object, bool show) {
    screens::SetShown(object, show);
}

// A layer that is not assigned is skipped, but an assigned one without a canvas group still throws
// from SetGroupVisible.
void ShowGroup(const Ref<GameObject>& layer, bool visible) {
    if (layer)
        UiManagerObject_ZQ::SetGroupVisible(*layer, visible);
}

GameManager* Manager() {
    return GameManager::Instance.Get();
}

// The coin display object's text: on it or on its child.
Text* CoinText(GameObject* coinBar) {
    if (!coinBar)
        return nullptr;
    if (auto* text = coinBar->GetComponent<Text>())
        return text;
    return coinBar->GetComponentInChildren<Text>(true);
}

constexpr float kCarFadeLiftSeconds = 5.0f;
// The two delays run one after the other, so the second time-scale write comes 5000 + 1000 ms, or
// 6 s, after leaving.
constexpr int kLeaveFirstResetMs = 5000;
constexpr int kLeaveSecondResetMs = 1000;

}  // namespace

// Hides a layer without deactivating its object, so its components keep running. All three values
// change together: a layer that is transparent but still blocks raycasts would swallow touches
// meant for what lies under it. The layer must have a CanvasGroup; without one this throws, which
// GetInVehicle catches and reports.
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
    // Calls by name of the screens (other components schedule some of them here too).
    Method("FadeImageShow", [this] { FadeImageShow(); });
    // These strings are what callers pass, as Start does with Invoke("ShowAdPanel"), so renaming a
    // method must leave its string as it is.
    Method("ShowAdPanel", [this] { ShowAdPanel(); });
    Method("RewardButtonsOff", [this] { RewardButtonsOff(); });
    Method("Complte", [this] { Complte(); });
    Method("showmissioncomplete", [this] { showmissioncomplete(); });
    Method("Wasedtd", [this] { Wasedtd(); });

    if (SoundManagerZQ* sound = Sound())
        sound->PlayAudio(sound->BgSound);
    AdRequests::HideRectBanner();
    AdRequests::ShowBanner();
    // The time scale belongs to the engine, not to the scene, so a clock stopped by a panel of the
    // scene before would otherwise stay stopped here.
    engine().SetTimeScale(1.0f);

    // The coin labels and the fuel bar follow the wallet, whoever pays or burns.
    Wallet& wallet = Wallet::Of(engine());
    wallet.coinsChanged.AddListener([this](int balance) { ShowCoins(balance); }, this);
    wallet.fuelChanged.AddListener([this](float fill) { FillFuelbar(fill); }, this);

    // The layers shown through their transparency, as scripts see them.
    auto visible = [](const Ref<GameObject>& layer) {
        // The reader is called long after this lambda returns, so it keeps its own copy of the
        // Ref. Alpha alone is not enough: a layer under an inactive parent can have alpha 1 and
        // still not be on screen.
        return [layer]() -> StateValues::Value {
            const auto* group = layer ? layer->GetComponent<CanvasGroup>() : nullptr;
            return group && group->alpha > 0.0f && layer->activeInHierarchy();
        };
    };
    engine().states().Register("screens.carControls", visible(controls), handle());
    engine().states().Register("screens.bikeMeter", visible(MetterForBike), handle());
}

void UiManagerObject_ZQ::OnDestroy() {
    // Left alone if other screens have already registered themselves, so this late destruction
    // does not wipe their entry.
    if (instance.Get() == this)
        instance = nullptr;
}

void UiManagerObject_ZQ::OnEnable() {
    Subscribe();
}

void UiManagerObject_ZQ::OnDisable() {
    GameManager::OnVehicleInteraction.RemoveListener(listener_);
    // Zero is the mark for "not subscribed"; without the reset, Subscribe would return early when
    // the component is enabled again.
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
    GameAnalytics::Of(engine()).NewProgressionEvent(
        ProgressionStatus::Start, PrefsManager::GetGameMode(),
        std::to_string(PrefsManager::GetCurrentLevel()));
    if (LevelManager)
        LevelManager->SetEnabled(true);
    // Shows the balance as it stands, without waiting for the wallet's first change.
    if (CoinBarText)
        CoinBarText->SetText(std::to_string(Wallet::Of(engine()).coins()));
    Subscribe();
    // The offer is scheduled once, and only for a GetOrganicUser value of 0 with ads switched on.
    if (PrefsManager::GetOrganicUser() == 0 && MyFirebase::AdsOn())
        Invoke("ShowAdPanel", kAdOfferDelaySeconds);
    // Play begins with the character's health bar. Getting into a vehicle does not swap the bars
    // in GetInVehicle; ShowGamePlay does, by the current status.
    Show(CarHealthBar, false);
    Show(CharacterHelathBar, true);
}

void UiManagerObject_ZQ::ShowCoins(int balance) {
    const std::string text = std::to_string(balance);
    // The scene's own reference comes first, and the shared instance stands in when that is empty.
    // With neither, CoinText gets null and just CoinBarText is updated.
    LevelManager_ZQ* level =
        LevelManager.Get() ? LevelManager.Get() : LevelManager_ZQ::instace.Get();
    if (Text* bar = CoinText(level ? level->coinBar.Get() : nullptr))
        bar->SetText(text);
    if (CoinBarText)
        CoinBarText->SetText(text);
}

// ---- Layers -----------------------------------------------------------------------------------

void UiManagerObject_ZQ::HideGamePlay() {
    // The controls fade out through their canvas group and stay active; the parts below are
    // deactivated.
    ShowGroup(controls, false);
    GameManager* manager = Manager();
    if (manager) {
        Show(manager->HUDNavigationCanvas, false);
        // This switches off the character's object itself, not just its controls, so ShowGamePlay
        // has to bring it back when the player is on foot.
        Show(manager->TPSPlayer, false);
    }
    // The controls of all vehicle kinds go, whatever the current status, so hiding stays correct
    // if the status changes before play is shown again.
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
    // Without a game manager the player counts as on foot: the phone button and the character's
    // health bar still appear, and the character itself is skipped.
    const PlayerStatus mode = manager ? manager->TpsStatus : PlayerStatus::ThirdPerson;
    // The cases show their own status's parts and hide nothing but the phone button. Parts of
    // another status must already be hidden, as HideGamePlay leaves them.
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
            // The case labels allow three statuses here, so what is neither a bike nor a bicycle
            // is the helicopter.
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
    Screen<ObjectiveScreen>(ObjectivePannel).ShowObjective(statment);
}

void UiManagerObject_ZQ::HideObjectivePannel() {
    Screen<ObjectiveScreen>(ObjectivePannel).Close();
}

void UiManagerObject_ZQ::SetTimeScale(float timescale) {
    // This counts as a write to the clock, so it also makes void the late writes that LeaveScene
    // may have pending.
    engine().SetTimeScale(timescale);
}

// ---- Pause and leaving ------------------------------------------------------------------------

void UiManagerObject_ZQ::ShowPause() {
    ShowPauseNow();
}

void UiManagerObject_ZQ::ShowPauseNow() {
    Screen<PauseScreen>(Pause).Open();
}

void UiManagerObject_ZQ::Resume() {
    Screen<PauseScreen>(Pause).Resume();
}

void UiManagerObject_ZQ::ResumeForVictory() {
    // This goes to the victory panel's Continue; the pause panel is not involved.
    Screen<VictoryScreen>(VictoryPanel).Continue();
}

void UiManagerObject_ZQ::Restart() {
    screens::PlayClick();
    if (SoundManagerZQ* sound = Sound())
        sound->PlayAudio(sound->BgSound);
    // `true` marks a restart, which also brings the phone button back after the first delay. Home
    // passes `false`.
    LeaveScene(SceneRoutes::Of(engine()).gameplay, true);
}

void UiManagerObject_ZQ::Home() {
    screens::PlayClick();
    if (SoundManagerZQ* sound = Sound())
        sound->StopAudio(sound->BgSound);
    LeaveScene(SceneRoutes::Of(engine()).menu, false);
}

void UiManagerObject_ZQ::LoadBehindLoading(const std::string& scene) {
    // Without a loading panel, or with one that carries no SceneLoader, the engine loads the scene
    // directly.
    auto* loader = Loading ? Loading->GetComponent<kit::SceneLoader>() : nullptr;
    if (loader)
        loader->LoadScene(scene);
    else
        engine().LoadScene(scene);
}

// Leaving loads another scene behind the loading panel; the two late time-scale writes make
// sure play is not left paused. They belong to the engine, not to this scene (which is gone by
// then), so they run without an owner and touch nothing of the old scene but through Refs. They
// write for the claim leaving took on the clock, so they land only if no one has written the
// time scale since: a panel of the next scene that stopped play keeps it stopped.
void UiManagerObject_ZQ::LeaveScene(const std::string& scene, bool restart) {
    // The claim is kept from this write, before the load begins, so that anything written to the
    // clock afterwards outranks the delayed resets.
    const Claim clock = engine().SetTimeScale(1.0f);
    Show(Loading, true);
    LoadBehindLoading(scene);
    Engine* host = &engine();
    // Copied out of the member now, because this object may be gone when the delayed part runs.
    Ref<GameObject> phone = MobileOnBtn;
    // The lambda captures nothing on purpose. `later` dies when LeaveScene returns while the
    // coroutine is still suspended, so captures would dangle; parameters are copied into the
    // coroutine's own frame and stay valid.
    auto later = [](Engine* e, Claim claim, Ref<GameObject> phoneButton, bool showPhone) -> Async {
        co_await Delay{kLeaveFirstResetMs};
        e->SetTimeScaleFor(claim, 1.0f);
        // The Ref is tested again after the delay, since the button normally went away with the
        // old scene.
        if (showPhone && phoneButton)
            phoneButton->SetActive(true);
        co_await Delay{kLeaveSecondResetMs};
        e->SetTimeScaleFor(claim, 1.0f);
    };
    host->async().Start(later(host, clock, phone, restart));
}

void UiManagerObject_ZQ::Next() {
    Screen<LevelCompleteScreen>(Complete).Next();
}

// ---- Level end --------------------------------------------------------------------------------

void UiManagerObject_ZQ::ShowComplete() {
    Screen<LevelCompleteScreen>(Complete).ShowComplete();
}

void UiManagerObject_ZQ::LevelCompleteNow() {
    Screen<LevelCompleteScreen>(Complete).CompleteNow();
}

void UiManagerObject_ZQ::ShowFail() {
    Screen<LevelFailScreen>(Fail).ShowFail();
}

void UiManagerObject_ZQ::ShowLevelFailNow() {
    Screen<LevelFailScreen>(Fail).ShowNow();
}

void UiManagerObject_ZQ::ShowDead() {
    Screen<DeathScreen>(DeadPanel).ShowDead();
}

void UiManagerObject_ZQ::ShowDeadPanel() {
    Screen<DeathScreen>(DeadPanel).ShowPanel();
}

void UiManagerObject_ZQ::ShowVictory() {
    Screen<VictoryScreen>(VictoryPanel).ShowVictory();
}

// ---- Open-world missions ----------------------------------------------------------------------

void UiManagerObject_ZQ::Acceptmission() {
    // CounDownFormission calls this as well when it reaches zero, and relies on the offer being
    // hidden to stop its own counting.
    Screen<MissionOfferScreen>(OpenWoldData.CallManager).Accept();
}

void UiManagerObject_ZQ::RejectMission() {
    Screen<MissionOfferScreen>(OpenWoldData.CallManager).Reject();
}

void UiManagerObject_ZQ::MissionComplete() {
    Screen<MissionResultScreen>(OpenWoldData.MissionComplete).MissionComplete();
}

void UiManagerObject_ZQ::Complte() {
    Screen<MissionResultScreen>(OpenWoldData.MissionComplete).Complte();
}

void UiManagerObject_ZQ::showmissioncomplete() {
    Screen<MissionResultScreen>(OpenWoldData.MissionComplete).showmissioncomplete();
}

void UiManagerObject_ZQ::Continue() {
    Screen<MissionResultScreen>(OpenWoldData.MissionComplete).Continue();
}

void UiManagerObject_ZQ::MissionWasted() {
    // TimeController calls this when the time runs out, so a lost countdown ends in the same way
    // as other wasted missions.
    Screen<MissionResultScreen>(OpenWoldData.MissionComplete).MissionWasted();
}

void UiManagerObject_ZQ::Wasedtd() {
    Screen<MissionResultScreen>(OpenWoldData.MissionComplete).Wasedtd();
}

void UiManagerObject_ZQ::HideMissionComplete() {
    Screen<MissionResultScreen>(OpenWoldData.MissionComplete).HideResults();
}

void UiManagerObject_ZQ::Showinter() {
    AdRequests::ShowInterstitial();
}

// ---- Phone ------------------------------------------------------------------------------------

void UiManagerObject_ZQ::Mob_On() {
    Screen<PhoneScreen>(Mobile).Open();
}

void UiManagerObject_ZQ::Mob_Off() {
    Screen<PhoneScreen>(Mobile).Close();
}

// ---- Car buttons ------------------------------------------------------------------------------

void UiManagerObject_ZQ::CarActive() {
    // The list holds pointers, so the Refs are not copied. All four buttons must be assigned:
    // unlike Show, this loop does not skip a missing one.
    for (const Ref<GameObject>* button : {&HandBrake, &CarMetter, &CarDriftBtn, &NosBtnInCar})
        (*button)->SetActive(true);
}

void UiManagerObject_ZQ::TankActive() {
    // The same four buttons as in CarActive, with the same precondition; a button added to one
    // list belongs in the other too, or it would stay in its last state.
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
    // The null root means the shared Show and Hide of the panel do nothing here; the offer deals
    // with its buttons one by one.
    Screen<RewardButtonsOffer>(nullptr).ShowRandom();
}

void UiManagerObject_ZQ::RewardButtonsOff() {
    Screen<RewardButtonsOffer>(nullptr).HideAll();
}

void UiManagerObject_ZQ::Reward2x() {
    // The argument is an index into kCoins, not a multiplier: Reward2x passes 0 for 100 coins, and
    // so on up to Reward6x, which passes 4 for 300.
    Screen<RewardButtonsOffer>(nullptr).Pay(0);
}
void UiManagerObject_ZQ::Reward3x() {
    Screen<RewardButtonsOffer>(nullptr).Pay(1);
}
void UiManagerObject_ZQ::Reward4x() {
    Screen<RewardButtonsOffer>(nullptr).Pay(2);
}
void UiManagerObject_ZQ::Reward5x() {
    Screen<RewardButtonsOffer>(nullptr).Pay(3);
}
void UiManagerObject_ZQ::Reward6x() {
    Screen<RewardButtonsOffer>(nullptr).Pay(4);
}

// ---- Fuel -------------------------------------------------------------------------------------

void UiManagerObject_ZQ::FillFuelbar(float fillAmount) {
    // The wallet's fuelChanged listener from Awake comes through here, so a change that empties
    // the tank can open the out-of-fuel panel.
    Screen<FuelScreen>(OutOfFuel).FillFuelbar(fillAmount);
}

void UiManagerObject_ZQ::FillFuelTank() {
    Screen<FuelScreen>(OutOfFuel).FillFuelTank();
}

void UiManagerObject_ZQ::FullTankWithVideo() {
    Screen<FuelScreen>(OutOfFuel).FullTankWithVideo();
}

void UiManagerObject_ZQ::FuelPanelOff() {
    Screen<FuelScreen>(OutOfFuel).Close();
}

void UiManagerObject_ZQ::OffError() {
    Screen<FuelScreen>(OutOfFuel).CloseError();
}

// ---- Others -----------------------------------------------------------------------------------

void UiManagerObject_ZQ::ShowAdPanel() {
    // Reached by name from the Invoke in Start, and directly from Countdowntimer::ShowPanel.
    Show(AdPanel, true);
}

void UiManagerObject_ZQ::HideAdPanel() {
    Show(AdPanel, false);
}

void UiManagerObject_ZQ::FadeImageShow() {
    // Despite the name, this takes the Leaving cover away.
    HideFade(Fade::Leaving);
}

// ---- Fade covers ------------------------------------------------------------------------------

Claim UiManagerObject_ZQ::ShowFade(Fade fade) {
    // The cover must be assigned, as it is not checked here. The new claim replaces earlier ones
    // for this fade, and the caller can hand it to LiftFadeLater to have exactly this showing
    // lifted.
    FadeCover(fade)->SetActive(true);
    return fadeClaims_[int(fade)].Take();
}

void UiManagerObject_ZQ::HideFade(Fade fade) {
    // The claim is taken and dropped just to make older ones void. If a cover is shown, hidden and
    // shown again, a lift still pending from the first showing no longer holds its claim and
    // leaves the second alone.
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
    // The wait is in game time, so a cover stays up while the clock is stopped.
    co_await WaitForSeconds(seconds);
    // Two things can have changed during the wait: the screens may be gone with their scene, or
    // the fade may have been shown or hidden again. In both cases there is nothing left to lift.
    if (screens && screens->fadeClaims_[int(fade)].Holds(claim))
        Show(screens->FadeCover(fade), false);
}

void UiManagerObject_ZQ::GetInVehicle(PlayerStatus VehicleStatus) {
    // Each branch that needs its own text sets it before its first step, so an exception is
    // reported under the right status. Steps done before the exception are not undone.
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
                // Uses the claim as it stands instead of taking a new one: this lifts the cover
                // that may be up now, and lapses if the cover is shown or hidden within the 5 s.
                LiftFadeLater(Fade::Leaving, FadeClaim(Fade::Leaving), kCarFadeLiftSeconds);
                GetOutCar->SetActive(true);
                GetInCar->SetActive(false);
                break;
            default:
                // Reached for every status but Heli and CarDriving, so bikes and bicycles take
                // this path along with walking.
                SetGroupVisible(*controls, false);
                ThirdPersonControls->SetActive(true);
                GetOutCar->SetActive(false);
                break;
        }
    } catch (const std::exception& e) {
        // The exception ends here and does not reach whoever raised the vehicle event. The message
        // joins both texts, such as "Exception at Car Driving " followed by a layer's name and
        // "has no canvas group".
        GameAnalytics::Of(engine()).NewErrorEvent(kit::analytics::ErrorSeverity::Error,
                                                  std::string(failure) + e.what());
    }
}

// ---- The timed ad offer -----------------------------------------------------------------------

void Countdowntimer::Awake() {
    Method("ShowPanel", [this] { ShowPanel(); });
}

void Countdowntimer::OnEnable() {
    // Each enabling starts a full new countdown and, by clearing singlecall, allows one more
    // interstitial.
    currentime = startingtime;
    singlecall = false;
}

void Countdowntimer::Update() {
    currentime -= time().deltaTime;
    // lround rounds halves away from zero, so 4.5 shows 5 and 4.4 shows 4.
    if (countdountext)
        countdountext->SetText(std::to_string(static_cast<int>(std::lround(currentime))));
    // Without singlecall the block below would run again in every frame after zero, asking for an
    // interstitial each time.
    if (currentime > 0.0f || singlecall)
        return;
    currentime = 0.0f;
    singlecall = true;
    UiManagerObject_ZQ::OnAnyPannelAppear();
    AdRequests::ShowInterstitial();
    // Scheduled before the panel is hidden, so the call is already pending should the hiding
    // switch this object off as well.
    Invoke("ShowPanel", UiManagerObject_ZQ::kAdOfferDelaySeconds);
    if (UiManagerObject_ZQ* screens = UiManagerObject_ZQ::instance.Get())
        screens->HideAdPanel();
}

void Countdowntimer::ShowPanel() {
    // Added before the panel is shown: if showing it enables this component, OnEnable then
    // overwrites the value with startingtime.
    currentime += 10.0f;
    if (UiManagerObject_ZQ* screens = UiManagerObject_ZQ::instance.Get())
        screens->ShowAdPanel();
}

}  // namespace citydrive
