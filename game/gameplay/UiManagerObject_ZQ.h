#pragma once

#include "engine/core/Claims.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/time/Async.h"
#include "engine/time/Task.h"
#include "engine/ui/UiEvent.h"
#include "game/core/PlayerStatus.h"
#include "game/gameplay/GameplayContext.h"
#include "game/gameplay/ScreenPanels.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace citydrive {

class LevelManager_ZQ;

// The open-world panels of the gameplay screens.
struct OpenWorldUI {
    engine::Ref<engine::GameObject> CallManager;  // the mission offer
    engine::Ref<engine::GameObject> CollectTextEffect;
    engine::Ref<engine::GameObject> MissionComplete;
    engine::Ref<engine::GameObject> CounterPanel;
    engine::Ref<engine::GameObject> Wasted;
    engine::Ref<engine::GameObject> FadeImage;
    engine::Ref<engine::GameObject> CheckPointBar;
    engine::Ref<engine::Text> CashText;             // the offer's prize
    engine::Ref<engine::Text> MissionStatmentText;  // the offer's title
    engine::Ref<engine::Text> displayText;          // the checkpoint counter
};

// The gameplay screens: the on-screen layers of every mode, the enter and leave buttons, the
// health bars, the fade covers and the phone button, and the face of every panel over them.
// The fields are the scene's wiring; the panels (pause, objective, fail, death, level
// complete, victory, the mission offer and results, fuel, phone, the random reward buttons)
// are behaviours of their own (ScreenPanels.h) that the operations here forward to. Coins and
// fuel are the Wallet's: the coin labels and the fuel bar follow its events.
class UiManagerObject_ZQ : public engine::Behaviour {
  public:
    static inline SceneInstance<UiManagerObject_ZQ, &GameplayContext::screens> instance;
    // Raised whenever a panel takes over the screen, so sticks and pedals let go.
    static inline SceneEvent<engine::UiEvent<>, &GameplayContext::OnPanelAppear> OnPanelAppear;

    // ---- Panels ----------------------------------------------------------------------------
    engine::Ref<engine::GameObject> ObjectivePannel;
    engine::Ref<engine::GameObject> Pause;
    engine::Ref<engine::GameObject> Fail;
    engine::Ref<engine::GameObject> DeadPanel;
    engine::Ref<engine::GameObject> YouDeadText;
    engine::Ref<engine::GameObject> Complete;
    engine::Ref<engine::GameObject> VictoryPanel;
    engine::Ref<engine::GameObject> Loading;  // carries the scene loader
    engine::Ref<engine::GameObject> FakeLoadingForMission;
    engine::Ref<engine::GameObject> AdPanel;
    OpenWorldUI OpenWoldData;
    // ---- Controls --------------------------------------------------------------------------
    engine::Ref<engine::GameObject> controls;  // the car controls, shown through a CanvasGroup
    engine::Ref<engine::GameObject> ThirdPersonControls;
    engine::Ref<engine::GameObject> BikeControl;
    engine::Ref<engine::GameObject> BiCycleControls;
    engine::Ref<engine::GameObject> HeliCanvas;
    engine::Ref<engine::GameObject> TankFireBtn;
    engine::Ref<engine::GameObject> HandBrake;
    engine::Ref<engine::GameObject> CarMetter;
    engine::Ref<engine::GameObject> CarDriftBtn;
    engine::Ref<engine::GameObject> NosBtnInCar;
    engine::Ref<engine::GameObject> NosBtn_B;
    engine::Ref<engine::GameObject> NosButton;  // the car's nitro by video
    engine::Ref<engine::Text> NosCountText;
    engine::Ref<engine::Image> NosFiller;  // the car's nitro bar
    engine::Ref<engine::Image> NosFill_B;  // the motorbike's nitro bar
    // ---- Enter and leave buttons -----------------------------------------------------------
    engine::Ref<engine::GameObject> GetInCar;
    engine::Ref<engine::GameObject> GetInCarOnVideo;
    engine::Ref<engine::GameObject> GetOutCar;
    engine::Ref<engine::GameObject> GetInBike;
    engine::Ref<engine::GameObject> GetInBikeOnVideo;
    engine::Ref<engine::GameObject> GetInBiCycle;
    engine::Ref<engine::GameObject> GetInBiCycleOnVideo;
    engine::Ref<engine::GameObject> HeliGetIn;
    engine::Ref<engine::GameObject> HeliGetInOnVideo;
    // ---- Bars and overlays -----------------------------------------------------------------
    engine::Ref<engine::GameObject> CharacterHelathBar;
    engine::Ref<engine::GameObject> CarHealthBar;   // carries the CarHealthUI
    engine::Ref<engine::GameObject> MetterForBike;  // the two-wheeler gauges, through a CanvasGroup
    engine::Ref<engine::Image> fuelBar;             // fill 0..1
    engine::Ref<engine::GameObject> OutOfFuel;
    engine::Ref<engine::GameObject> FuelInner;
    engine::Ref<engine::GameObject> error;            // "not enough coins" on the fuel panel
    engine::Ref<engine::GameObject> FadeImage;        // covers getting in
    engine::Ref<engine::GameObject> FadeImageForTPS;  // covers getting out
    engine::Ref<engine::GameObject> CutScene;
    engine::Ref<engine::GameObject> MiniMap;
    // ---- Phone -----------------------------------------------------------------------------
    engine::Ref<engine::GameObject> Mobile;
    engine::Ref<engine::GameObject> Mob_1stScreen;
    engine::Ref<engine::GameObject> MobileOnBtn;
    engine::Ref<engine::GameObject> MobileOffBtn;
    engine::Ref<engine::GameObject> CarSection;
    engine::Ref<engine::GameObject> BiCycleSection;
    engine::Ref<engine::GameObject> BikeSection;
    engine::Ref<engine::GameObject> heliSection;
    // ---- Texts -----------------------------------------------------------------------------
    engine::Ref<engine::Text> ObjectiveText;
    engine::Ref<engine::Text> CoinBarText;
    // ---- Others ----------------------------------------------------------------------------
    std::vector<engine::Ref<engine::GameObject>> RewardButtons;
    std::vector<engine::Ref<engine::GameObject>> StuntEffects;
    engine::Ref<engine::GameObject> Triggereffect;
    engine::Ref<LevelManager_ZQ> LevelManager;
    int TotalLevels = 1;
    bool boolTrigger = false;  // set while the garage has the screen

    // Raises OnPanelAppear.
    static void OnAnyPannelAppear() { OnPanelAppear.Invoke(); }

    // ---- Layers ----------------------------------------------------------------------------
    void ShowGamePlay();
    void HideGamePlay();
    void ShowObjective(const std::string& statment);
    void HideObjectivePannel();
    void SetTimeScale(float timescale);
    // ---- Pause and leaving -----------------------------------------------------------------
    void ShowPause();
    void ShowPauseNow();
    void Resume();
    void ResumeForVictory();
    void Restart();
    void Home();
    void Next();
    // ---- Level end -------------------------------------------------------------------------
    void ShowComplete();
    void LevelCompleteNow();
    void ShowFail();
    void ShowLevelFailNow();
    void ShowDead();
    void ShowDeadPanel();
    void ShowVictory();
    // ---- Open-world missions ---------------------------------------------------------------
    void Acceptmission();
    void RejectMission();
    void MissionComplete();
    void Complte();
    void showmissioncomplete();
    void Continue();
    void MissionWasted();
    void Wasedtd();
    void HideMissionComplete();
    void Showinter();
    // ---- Phone -----------------------------------------------------------------------------
    void Mob_On();
    void Mob_Off();
    // ---- Car buttons -----------------------------------------------------------------------
    // The car buttons for a car, or the tank's (which has no hand brake, gauge, drift or
    // nitro).
    void CarActive();
    void TankActive();
    void BuyNitro();
    void OffNosBtn();
    // ---- Rewards ---------------------------------------------------------------------------
    void ShowRandomButttons();
    void RewardButtonsOff();
    void Reward2x();
    void Reward3x();
    void Reward4x();
    void Reward5x();
    void Reward6x();
    // ---- Fuel ------------------------------------------------------------------------------
    void FillFuelbar(float fillAmount);
    void FillFuelTank();
    void FullTankWithVideo();
    void FuelPanelOff();
    void OffError();
    // ---- Others ----------------------------------------------------------------------------
    void ShowAdPanel();
    void HideAdPanel();
    // Hides the leaving fade overlay.
    void FadeImageShow();
    // ---- Fade covers -----------------------------------------------------------------------
    // FadeImage covers getting in, FadeImageForTPS getting out. Each has many writers (every
    // switch shows one and lifts it later, the car reaction lifts the leaving one): every show
    // or hide takes a claim on the cover, and a lift scheduled for a claim lands only while no
    // later write has taken the cover, so an older switch's lift never uncovers a newer
    // switch's fade early.
    enum class Fade { Entering, Leaving };
    engine::Ref<engine::GameObject>& FadeCover(Fade fade) {
        return fade == Fade::Entering ? FadeImage : FadeImageForTPS;
    }
    // Shows the cover (an empty field throws, as any missing step object) and returns the
    // claim that lifts it.
    engine::Claim ShowFade(Fade fade);
    // The claim a lift carries when its writer shows nothing now.
    engine::Claim FadeClaim(Fade fade) const { return fadeClaims_[int(fade)].Current(); }
    // Hides the cover after `seconds` of game time if `claim` still holds it then.
    void LiftFadeLater(Fade fade, engine::Claim claim, float seconds);
    // Hides the cover now, as a write of its own.
    void HideFade(Fade fade);
    // The reaction to a mode switch.
    void GetInVehicle(PlayerStatus VehicleStatus);

    // Shows or hides a layer shown through its transparency (`controls`, `MetterForBike`):
    // opaque and touchable, or transparent and letting touches through.
    static void SetGroupVisible(engine::GameObject& layer, bool visible);

    // The panel behaviour of type P on `face`, one of the panel fields above, attached to these
    // screens. A panel object the scene set without its behaviour is given one; a panel the
    // scene does not have is a behaviour on the screens' own object that shows nothing, so the
    // operation's other steps still run.
    template <typename P>
    P& Screen(const engine::Ref<engine::GameObject>& face) {
        engine::GameObject& host = face ? *face : gameObject();
        P* panel = host.GetComponent<P>();
        if (!panel)
            panel = host.AddComponent<P>();
        panel->Attach(*this, face);
        return *panel;
    }
    // Loads `scene` behind the loading panel (or at once without one).
    void LoadBehindLoading(const std::string& scene);

    static constexpr float kAdOfferDelaySeconds = 120.0f;

  protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void Subscribe();
    // The balance on the coin labels: the level's coin bar and the screens' own.
    void ShowCoins(int balance);
    static engine::Task LiftFadeAfter(engine::Ref<UiManagerObject_ZQ> screens, Fade fade,
                                      engine::Claim claim, float seconds);
    void LeaveScene(const std::string& scene, bool restart);

    engine::UiEvent<PlayerStatus>::ListenerId listener_ = 0;
    engine::ClaimSlot fadeClaims_[2];
};

// The timed ad offer on the screens' ad panel: counts down from `startingtime` in game time;
// at zero it lets the controls go, asks for an interstitial and hides the panel, showing it
// again two minutes later.
class Countdowntimer : public engine::Behaviour {
  public:
    float currentime = 0.0f;
    float startingtime = 10.0f;
    engine::Ref<engine::Text> countdountext;
    bool singlecall = false;

    void ShowPanel();

  protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
};

}  // namespace citydrive
