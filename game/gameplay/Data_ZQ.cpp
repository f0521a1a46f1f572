#include "game/gameplay/Data_ZQ.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/PrefsManager.h"
#include "game/core/Wallet.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/MissionEndScreens.h"
#include "game/gameplay/ScreenPanels.h"
#include "game/gameplay/UiManagerObject_ZQ.h"
#include "game/garage/FortuneWheel.h"
#include "game/garage/SpiningManager.h"
#include "game/garage/StoreScript.h"
#include "game/menus/DailyRewards.h"
#include "game/menus/PlayerSelectionZQ.h"
#include "game/vehicles/CarNitro.h"
#include "kit/analytics/GameAnalytics.h"

#include <string_view>

namespace citydrive {

using namespace engine;

Ref<Data_ZQ> Data_ZQ::Instance;
int& Data_ZQ::AdType = RewardRequests::pendingCode;

namespace {

// Coins go through the wallet, whose event refreshes whatever shows the balance (the gameplay
// screens' coin bar among them).
template <int Amount>
void Coins(Engine& engine) {
    Wallet::Of(engine).Earn(Amount);
}

// The random reward buttons' offers, by index (the screens' Reward2x ... Reward6x).
template <size_t Offer>
void RewardButtonCoins(Engine& engine) {
    Wallet::Of(engine).Earn(RewardButtonsOffer::kCoins[Offer]);
}

// The shown result screen's prize, once more.
void DoubleReward(Engine& engine) {
    if (RewardDoubling* screen = engine.FindObjectOfType<RewardDoubling>())
        screen->DoubleReward();
}

void FullTank(Engine&) {
    if (UiManagerObject_ZQ* screens = UiManagerObject_ZQ::instance.Get())
        screens->FullTankWithVideo();
}

void Nitro(Engine& engine) {
    UiManagerObject_ZQ::OnAnyPannelAppear();
    PrefsManager::SetNosCounter(2);
    if (PlayerCarControls* controls = PlayerCarControls::Find(engine))
        controls->FillNos();
}

// The coins of the not-enough-coins popup, which then closes.
void CashForSelection(Engine& engine) {
    Wallet::Of(engine).Earn(500);
    if (PlayerSelectionZQ* selection = PlayerSelectionZQ::instance.Get())
        selection->OffNoCash();
}

// One video towards the chosen store offer, on the store in the scene.
void StoreVideo(Engine& engine) {
    if (StoreScript* store = engine.FindObjectOfType<StoreScript>(true))
        store->WatchStatus();
}

// The daily reward once more, on the window in the scene.
void DailyRewardDouble(Engine& engine) {
    if (DailyRewards* window = engine.FindObjectOfType<DailyRewards>(true))
        window->Close2xReward();
}

// The selection item on show, for this play only; with no selection screen the row neither
// grants nor reports.
bool TestDriveForSelection(Engine&) {
    PlayerSelectionZQ* selection = PlayerSelectionZQ::instance.Get();
    if (!selection)
        return false;
    selection->TestDrive();
    return true;
}

// Getting into the vehicle in reach, by the game manager's own switch.
template <void (GameManager::*Switch)()>
void GetIn(Engine&) {
    if (GameManager* manager = GameManager::Instance.Get())
        (manager->*Switch)();
}

// The menu's coin wheel turns for a video; with none in the scene the row neither grants nor
// reports.
bool MenuWheelSpin(Engine& engine) {
    SpiningManager* wheel = SpiningManager::Find(engine);
    if (!wheel)
        return false;
    wheel->SpinNow();
    return true;
}

// The fortune wheel's two spins: on the wheel when it is on screen, else straight into the
// saved spins it reads when it opens, so a video watched is never lost.
void WheelSpins(Engine& engine) {
    FortuneWheel* wheel = FortuneWheel::Instance(engine);
    if (wheel && wheel->isActiveAndEnabled()) {
        wheel->AddSpins();
        return;
    }
    PlayerPrefs::SetInt(wheelkeys::kSpins, PlayerPrefs::GetInt(wheelkeys::kSpins, 0) + 2);
}

// The wheel's prize doubled; the wheel pays only a result it is showing.
void WheelDoubleReward(Engine& engine) {
    if (FortuneWheel* wheel = FortuneWheel::Instance(engine); wheel && wheel->isActiveAndEnabled())
        wheel->GiveDoubleReward();
}

// The doubled reward of the paying panel on the screen: the victory panel, or the mission's
// complete panel, which pays the same way.
void DoubleVictory(Engine&) {
    UiManagerObject_ZQ* screens = UiManagerObject_ZQ::instance.Get();
    if (!screens)
        return;
    for (const Ref<GameObject>* panel :
         {&screens->VictoryPanel, &screens->OpenWoldData.MissionComplete})
        if (GameObject* shown = panel->Get(); shown && shown->activeInHierarchy())
            if (auto* victory = shown->GetComponent<VctroyScript>()) {
                victory->DoubleReward();
                return;
            }
}

struct RewardRow {
    int code;
    std::string_view network;
    std::string_view placement;
    void (*grant)(Engine&);  // null: the row only reports
    // A grant that may find nothing to do, and then neither grants nor reports.
    bool (*grantIfPresent)(Engine&) = nullptr;
};

// Every code with a screen to pay it has its row now.
constexpr RewardRow kRewards[] = {
    {0, "Admob", "Get_500_Coins", &Coins<500>},
    {1, "Admob", "Get_Spin_On_Video", nullptr, &MenuWheelSpin},
    {2, "Admob", "Get_1000_Coins_Type_2", &Coins<1000>},
    {3, "Admob", "DoubleReward", &DoubleReward},
    {4, "Admob", "FullTTank_with_Video", &FullTank},
    {5, "Admob", "TestDrive", nullptr, &TestDriveForSelection},
    {6, "Admob", "StoreScript", &StoreVideo},
    {8, "Admob", "GetInForBiCycleWithVideo", &GetIn<&GameManager::GetInForBiCycle>},
    {9, "Admob", "GetInBikeWithVideo", &GetIn<&GameManager::GetInForBike>},
    {10, "Admob", "GetInHeliWithVideo", &GetIn<&GameManager::GetInHeli>},
    {14, "Admob", "DailyReward_DoubleReward", &DailyRewardDouble},
    {15, "Admob", "Fill_Nos_With_Video", &Nitro},
    {16, "Admob", "Cash_500", &CashForSelection},
    {17, "Admob", "Add_2Spin_", &WheelSpins},
    {19, "Admob", "Spin_Double_Reward", &WheelDoubleReward},
    {20, "Admob", "Gameplay_2x_Reward", &RewardButtonCoins<0>},
    {21, "Admob", "Gameplay_3x_Reward", &RewardButtonCoins<1>},
    {22, "Admob", "Gameplay_4x_Reward", &RewardButtonCoins<2>},
    {23, "Admob", "Gameplay_5x_Reward", &RewardButtonCoins<3>},
    {24, "Admob", "Gameplay_6x_Reward", &RewardButtonCoins<4>},
    // The phone's deliveries come by their own callbacks; here they are only reported.
    {25, "Admob", "Get_Car_OnVideo_By_Mobile", nullptr},
    {26, "Admob", "Get_BiCycle_OnVideo_By_Mobile", nullptr},
    {27, "Admob", "Get_Bike_OnVideo_By_Mobile", nullptr},
    {28, "Admob", "Get_Heli_OnVideo_By_Mobile", nullptr},
    {30, "Admob", "Get_2X_on_Vectory", &DoubleVictory},
    {31, "Max", "GetIn_Car_on_Video", &GetIn<&GameManager::GetInVehicle>},
    {32, "Max", "GetIn_Bike_on_Video", &GetIn<&GameManager::GetInForBike>},
    {33, "Max", "GetIn_BiCycle_on_Video", &GetIn<&GameManager::GetInForBiCycle>},
    {34, "Max", "GetIn_Heli_on_Video", &GetIn<&GameManager::GetInHeli>},
};

void Pay(Engine& engine, int code) {
    for (const RewardRow& row : kRewards) {
        if (row.code != code)
            continue;
        if (row.grantIfPresent && !row.grantIfPresent(engine))
            return;
        if (row.grant)
            row.grant(engine);
        kit::analytics::GameAnalytics::Of(engine).NewAdEvent(
            kit::analytics::AdAction::RewardReceived, kit::analytics::AdType::RewardedVideo,
            row.network, row.placement);
        return;
    }
}

}  // namespace

void Data_ZQ::Awake() {
    // The dispatch is made once, at the start of the run: the pending code starts at 0 there
    // and is kept from then on, across every scene.
    if (!Instance)
        AdType = 0;
    Instance = this;
    RewardRequests::RegisterDispatch(this);
    engine().DontDestroyOnLoad(&gameObject());
}

void Data_ZQ::OnDestroy() {
    if (Instance.Get() == this)
        Instance = nullptr;
}

void Data_ZQ::PayPending() {
    Engine& engine = this->engine();
    // The first codes are tested one after another, each reading the pending code again (a
    // grant may write a new one); from 8 up it is a single choice.
    for (int code : {0, 1, 2, 3, 4, 6, 5})
        if (AdType == code)
            Pay(engine, code);
    if (AdType >= 8)
        Pay(engine, AdType);
}

}  // namespace citydrive
