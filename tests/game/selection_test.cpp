// The menu's selection screens: owning and buying items, the test drive by video, the level
// and mode locks by the current mode's unlock counter, the level choice saved before the
// gameplay scene starts, the stat bars and the turntable.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/cameras/CameraRotationZQ.h"
#include "game/core/AdRequests.h"
#include "game/core/ChosenVehicle.h"
#include "game/core/PrefsManager.h"
#include "game/core/Wallet.h"
#include "game/gameplay/Data_ZQ.h"
#include "game/menus/LevelSelection_ZQ.h"
#include "game/menus/LockingManager_ZQ.h"
#include "game/menus/PlayerSelectionZQ.h"
#include "game/menus/filled.h"
#include "kit/analytics/GameAnalytics.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace citydrive {
namespace {

using namespace engine;

// Item 0 costs nothing, item 1 is the one bought at its exact price of 500, and item 2 is the last
// and stays locked. The stat values are derived from these prices.
constexpr int kPrices[] = {0, 500, 900};

class SelectionTest : public engine::testing::EngineFixture {
  protected:
    // The scene is loaded first, since a later load would replace the scene these objects stand
    // in. The selection is then built inactive and switched on when its lists and fields are
    // complete, with one frame for it to start.
    SelectionTest() {
        engine->sceneRegistry().Add("MainMenu", [](Engine&) {});
        engine->LoadSceneNow("MainMenu");
        kit::analytics::GameAnalytics::Of(*engine).Initialize();
        Create("Data")->AddComponent<Data_ZQ>();
        GameObject* root = Create("Selection");
        root->SetActive(false);
        s = root->AddComponent<PlayerSelectionZQ>();
        for (int price : kPrices) {
            s->Prices.push_back(price);
            s->selectedDogArray.push_back(
                Create("Item" + std::to_string(price), &root->transform()));
            // Two stats per item: a tenth of the price (0, 50 and 90 points) and a constant 100,
            // so the two bars of an item fill to different heights.
            s->SpecificationValue.push_back({{price / 10, 100}});
        }
        for (int k = 0; k < 2; ++k) {
            GameObject* bar = Create("Bar", &root->transform());
            // The image is the bar's first child and exists before the filling component is added;
            // the tests read the fill amount from that child.
            Create("Fill", &bar->transform())->AddComponent<Image>();
            bar->AddComponent<filled>();
            s->sp_bar.push_back(bar);
        }
        // These parts only need an active flag to be checked, so plain objects with the same name
        // are enough.
        for (auto field :
             {&PlayerSelectionZQ::nextBtn, &PlayerSelectionZQ::backBtn,
              &PlayerSelectionZQ::lockSprite, &PlayerSelectionZQ::Play, &PlayerSelectionZQ::notCash,
              &PlayerSelectionZQ::successPannel, &PlayerSelectionZQ::unlockPlayerButton,
              &PlayerSelectionZQ::TestDriveButton, &PlayerSelectionZQ::menuCanvas,
              &PlayerSelectionZQ::dogSelectionCanvas, &PlayerSelectionZQ::levelSelectionCanvas,
              &PlayerSelectionZQ::LOADING})
            s->*field = Create("Part", &root->transform());
        GameObject* badge = Create("PriceBadge", &root->transform());
        s->PriceText = Create("PriceText", &badge->transform())->AddComponent<Text>();
        // The popups and the level screen start hidden, so a test that finds one open knows that
        // the action under test opened it.
        s->notCash->SetActive(false);
        s->successPannel->SetActive(false);
        s->levelSelectionCanvas->SetActive(false);
        root->SetActive(true);
        StepFrame();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        Data_ZQ::AdType = 0;
    }
    // The default of -1 separates a key that was never written from one saved as 0.
    int Pref(const char* key) { return PlayerPrefs::GetInt(key, -1); }
    bool Shown(const Ref<GameObject>& part) { return part->activeSelf(); }

    PlayerSelectionZQ* s = nullptr;
};

// Item 0 is open by its index, not by its saved value, so a zero or even a negative number must
// not lock it. Item 1 has nothing saved and stays locked.
TEST_F(SelectionTest, ItemZeroIsOwnedWhateverItsKeyHolds) {
    for (int held : {0, 1, -3}) {
        PlayerPrefs::SetInt("player0", held);
        s->ShowPlayerNow(0);
        EXPECT_TRUE(PlayerSelectionZQ::IsOwned(0)) << held;
        EXPECT_TRUE(Shown(s->Play)) << held;
        EXPECT_FALSE(Shown(s->lockSprite)) << held;
        EXPECT_FALSE(Shown(s->unlockPlayerButton)) << held;
    }
    EXPECT_FALSE(PlayerSelectionZQ::IsOwned(1));
}

// Merely showing an item already saves it as the selected one, locked or not; code that later
// reads the saved selection must check ownership itself.
TEST_F(SelectionTest, ALockedItemShownIsSavedAsSelectedWithItsPriceAndBars) {
    s->ShowPlayerNow(2);
    EXPECT_EQ(Pref("SELECTEDPlayer"), 2);
    EXPECT_EQ(s->PriceText->text(), "900");
    EXPECT_TRUE(Shown(s->lockSprite));
    EXPECT_FALSE(Shown(s->Play));
    EXPECT_FALSE(Shown(s->nextBtn));  // the last item
    EXPECT_TRUE(Shown(s->selectedDogArray[2]));
    EXPECT_FALSE(Shown(s->selectedDogArray[0]));
    // Bar 0 fills to 90 points, bar 1 to a full bar, at 60 points a second.
    RunFor(1.0);
    Image* bar0 = s->sp_bar[0]->transform().GetChild(0)->gameObject().GetComponent<Image>();
    Image* bar1 = s->sp_bar[1]->transform().GetChild(0)->gameObject().GetComponent<Image>();
    // After one second a bar stands at 60 of 100 points. Bar 0 reaches its 90 points after 1.5 s
    // and bar 1 its 100 after about 1.7 s, so both are at rest at the next check.
    EXPECT_NEAR(bar1->fillAmount(), 0.6f, 0.02f);
    RunFor(1.0);
    EXPECT_NEAR(bar0->fillAmount(), 0.9f, 0.02f);
    EXPECT_NEAR(bar1->fillAmount(), 1.0f, 0.001f);
}

// The comparison includes the price itself: 499 coins buy nothing and stay untouched, while 500
// buy the item and leave 0.
TEST_F(SelectionTest, BuyingWithExactlyThePriceAndOneCoinShort) {
    struct Case {
        int balance;
        bool bought;
    } cases[] = {{499, false}, {500, true}};
    for (const Case& c : cases) {
        // Both keys are cleared in each round so that a value of 1 afterwards can only come from
        // this purchase.
        PlayerPrefs::SetInt("player1", 0);
        PlayerPrefs::SetInt("UnlockLastjeep", 0);
        // Spending the whole balance first makes it zero, so the amount earned next is exactly the
        // case's balance.
        Wallet::Of(*engine).Spend(Wallet::Of(*engine).coins());
        Wallet::Of(*engine).Earn(c.balance);
        s->notCash->SetActive(false);
        // Shown again after the keys were reset, so the buttons start each round from the locked
        // state.
        s->ShowPlayerNow(1);
        s->UnlockSelectedDog();
        StepFrame();
        EXPECT_EQ(Pref("player1"), c.bought ? 1 : 0) << c.balance;
        EXPECT_EQ(Pref("UnlockLastjeep"), c.bought ? 1 : 0) << c.balance;
        EXPECT_EQ(Pref("COINSEARNED"), c.bought ? 0 : c.balance) << c.balance;
        EXPECT_EQ(Shown(s->notCash), !c.bought) << c.balance;
        EXPECT_EQ(Shown(s->successPannel), c.bought) << c.balance;
        EXPECT_EQ(Shown(s->Play), c.bought) << c.balance;
        EXPECT_EQ(Shown(s->lockSprite), !c.bought) << c.balance;
    }
    // The success panel goes after 3 seconds.
    RunFor(2.9);
    EXPECT_TRUE(Shown(s->successPannel));
    RunFor(0.2);
    EXPECT_FALSE(Shown(s->successPannel));
}

TEST_F(SelectionTest, CashVideoPaysThenClosesTheNotEnoughCoinsPopup) {
    // 100 coins are too few for the price of 500, so the attempt opens the popup. The video then
    // adds 500, which makes 600.
    Wallet::Of(*engine).Earn(100);
    s->ShowPlayerNow(1);
    s->UnlockSelectedDog();
    ASSERT_TRUE(Shown(s->notCash));
    Data_ZQ::AdType = 16;
    Data_ZQ::RewardedAdWatched();
    EXPECT_EQ(Pref("COINSEARNED"), 600);
    EXPECT_FALSE(Shown(s->notCash));
}

TEST_F(SelectionTest, TheTestDrivePaysOnlyAfterTheVideoAndIsNotSavedAsOwned) {
    s->ShowPlayerNow(2);
    // The saved selection is moved away from item 2, so finding 2 again after the payment shows
    // that the reward wrote it.
    PrefsManager::SetSelectedPlayerValue(0);
    s->TestDriveWithVideo();
    // No video watched yet: the item stays locked and the level screen shut.
    EXPECT_FALSE(Shown(s->levelSelectionCanvas));
    EXPECT_TRUE(Shown(s->lockSprite));
    Data_ZQ::AdType = 5;
    Data_ZQ::RewardedAdWatched();
    EXPECT_TRUE(Shown(s->levelSelectionCanvas));
    EXPECT_FALSE(Shown(s->lockSprite));
    EXPECT_TRUE(Shown(s->Play));
    EXPECT_EQ(Pref("SELECTEDPlayer"), 2);
    // The key is still unwritten, so the test drive opens the item on screen without making it
    // owned.
    EXPECT_EQ(Pref("player2"), -1);
    EXPECT_FALSE(PlayerSelectionZQ::IsOwned(2));
}

// The selection saves every item it shows; play places a locked one only when its test drive
// was paid for, and an owned one always.
TEST_F(SelectionTest, PlayPlacesALockedItemOnlyForItsPaidTestDrive) {
    // The permission is held outside the selection screen; -1 fits no item and so clears anything
    // granted before.
    AllowTestDrive(-1);
    s->ShowPlayerNow(2);
    ASSERT_EQ(Pref("SELECTEDPlayer"), 2);
    // A locked choice falls back to item 0, although the saved selection still says 2.
    EXPECT_EQ(DrivableSelection(), 0) << "a locked car left on show is not driven for free";
    s->TestDriveWithVideo();
    Data_ZQ::AdType = 5;
    Data_ZQ::RewardedAdWatched();
    EXPECT_EQ(DrivableSelection(), 2);
    // The permission is withdrawn before the item is saved as owned, so the last check rests on
    // ownership alone.
    AllowTestDrive(-1);
    PlayerPrefs::SetInt("player2", 1);
    EXPECT_EQ(DrivableSelection(), 2);
}

TEST_F(SelectionTest, TheLevelIsSavedBeforeTheGameplaySceneStarts) {
    PrefsManager::SetCurrentLevel(1);
    int levelAtStart = 0;
    // The scene's builder runs during the load and notes the level saved at that moment. Had the
    // choice been written after the load, it would see the old value 1 instead of 7.
    engine->sceneRegistry().Add("GamePlay_ZQ", [&levelAtStart](Engine&) {
        levelAtStart = PrefsManager::GetCurrentLevel();
    });
    s->SetLevelValue(7);
    // The scene is not expected at once; two seconds leave room for the delay before it starts.
    RunFor(2.0);
    EXPECT_EQ(engine->activeScene().name(), "GamePlay_ZQ");
    EXPECT_EQ(levelAtStart, 7);
}

// A level button of each kind, by the current mode's counter.
class LevelLockTest : public engine::testing::EngineFixture {
  protected:
    // Builds a level button in its locked look: not interactable, with only the third mark on. The
    // ID is set while the object is inactive, so the lock component starts with the right number
    // and has to open the button itself.
    GameObject* Level(int id, bool check) {
        GameObject* b = Create("Level" + std::to_string(id));
        b->SetActive(false);
        auto* button = b->AddComponent<Button>();
        button->SetInteractable(false);
        for (const char* mark : {"Played", "Current", "Locked"})
            Create(mark, &b->transform())->SetActive(std::string(mark) == "Locked");
        if (check)
            b->AddComponent<LevelLockingCheck>()->ID = id;
        else
            b->AddComponent<LockingManager_ZQ>()->ID = id;
        b->SetActive(true);
        StepFrame();
        return b;
    }
    // The index follows the order in which Level creates the marks: 0 for Played, 1 for Current, 2
    // for Locked.
    static bool Child(GameObject* b, size_t i) {
        return b->transform().GetChild(i)->gameObject().activeSelf();
    }
};

// With the counter at 3, level 2 counts as played, level 3 as current and level 4 as locked.
TEST_F(LevelLockTest, ButtonsFollowTheCounterOfTheCurrentMode) {
    struct Case {
        int mode;
        const char* key;
    } modes[] = {{0, "UNLOCKED_LEVEL"}, {1, "UNLOCKLEVELSNOW"}, {2, "UNLOCKLEVELDESERT"}};
    for (const Case& m : modes) {
        // The other modes' counters stay at 1, so reading the wrong key would lock levels 2 and 3
        // and fail.
        for (const char* key : {"UNLOCKED_LEVEL", "UNLOCKLEVELSNOW", "UNLOCKLEVELDESERT"})
            PlayerPrefs::SetInt(key, 1);
        PlayerPrefs::SetInt(m.key, 3);
        PrefsManager::SetLevelMode(m.mode);
        GameObject* played = Level(2, true);
        GameObject* current = Level(3, true);
        GameObject* locked = Level(4, true);
        EXPECT_TRUE(Child(played, 0) && !Child(played, 2)) << m.key;
        EXPECT_TRUE(Child(current, 1) && !Child(current, 2)) << m.key;
        EXPECT_TRUE(current->GetComponent<Button>()->interactable()) << m.key;
        EXPECT_TRUE(Child(locked, 2)) << m.key;
        // LevelLockingCheck disables the whole button component of a locked level.
        EXPECT_FALSE(locked->GetComponent<Button>()->enabled()) << m.key;
        // LockingManager_ZQ is the plainer kind: it makes an open level interactable but does not
        // turn on the Current mark.
        GameObject* open = Level(3, false);
        GameObject* shut = Level(4, false);
        EXPECT_FALSE(Child(open, 1)) << m.key;
        EXPECT_TRUE(open->GetComponent<Button>()->interactable()) << m.key;
        EXPECT_FALSE(shut->GetComponent<Button>()->interactable()) << m.key;
    }
}

// The thresholds are exclusive: 10 opens nothing, 11 opens desert, 20 still only desert, and 21
// opens snow as well.
TEST_F(LevelLockTest, DesertAndSnowModesOpenAtTheirThresholds) {
    GameObject* root = Create("Levels");
    root->SetActive(false);
    auto* ls = root->AddComponent<LevelSelection_ZQ>();
    GameObject* desert = Create("Desert", &root->transform());
    GameObject* snow = Create("Snow", &root->transform());
    Create("Lock", &desert->transform());
    Create("Lock", &snow->transform());
    ls->Desertmode = desert;
    ls->snowmode = snow;
    struct Case {
        int counter;
        bool desertOpen, snowOpen;
    } cases[] = {{10, false, false}, {11, true, false}, {20, true, false}, {21, true, true}};
    for (const Case& c : cases) {
        // Put back in each round, since an earlier round may have hidden the locks and a mode that
        // should stay shut would then look open.
        desert->transform().GetChild(0)->gameObject().SetActive(true);
        snow->transform().GetChild(0)->gameObject().SetActive(true);
        PrefsManager::SetLevelLocking(c.counter);
        ls->UnlockModes();
        EXPECT_EQ(!Child(desert, 0), c.desertOpen) << c.counter;
        EXPECT_EQ(!Child(snow, 0), c.snowOpen) << c.counter;
    }
}

TEST_F(LevelLockTest, TheTurntableTurnsByItselfOrByDrag) {
    GameObject* table = Create("Table");
    auto* turn = Create("Turn")->AddComponent<CameraRotationZQ>();
    turn->target = &table->transform();
    turn->speed = 10.0f;
    StepFrame();
    // At 10 degrees a second, one second of turning by itself gives 10 degrees.
    RunFor(1.0);
    EXPECT_NEAR(table->transform().eulerAngles().y, 10.0f, 0.5f);
    const float before = table->transform().eulerAngles().y;
    // The first frame of a press sets the starting point; the turn comes from the distance moved
    // by the next frame. One frame of turning by itself, about 0.17 degrees, would be lost in the
    // tolerance.
    SetPointer(Vec2(100.0f, 300.0f), true);
    StepFrame();
    SetPointer(Vec2(150.0f, 300.0f), true);
    StepFrame();
    EXPECT_NEAR(table->transform().eulerAngles().y, before + 10.0f, 0.5f);  // 50 px / 5
    SetPointer(Vec2(150.0f, 300.0f), false);
    // On the main menu a drag does not turn it.
    turn->ExitMainMenu(true);
    const float idle = table->transform().eulerAngles().y;
    // A drag of 300 pixels would give 60 degrees. Only the turning of the two frames, 2 * 10 / 60
    // or about 0.33 degrees, may show up.
    SetPointer(Vec2(100.0f, 300.0f), true);
    StepFrame();
    SetPointer(Vec2(400.0f, 300.0f), true);
    StepFrame();
    EXPECT_NEAR(table->transform().eulerAngles().y, idle + 2 * 10.0f / 60.0f, 0.2f);
}

}  // namespace
}  // namespace citydrive
