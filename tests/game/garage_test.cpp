// The garage (buying, video unlocks, the test drive, taking cars out), its orbit camera, and
// the phone's vehicle orders, on the player-modes scene.

#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "game/core/AdRequests.h"
#include "game/core/PrefsManager.h"
#include "game/core/RewardRequests.h"
#include "game/core/Wallet.h"
#include "game/gameplay/GarageHandler.h"
#include "game/garage/CameraRotate.h"
#include "game/garage/SetDistance.h"
#include "tests/game/PlayerModesFixture.h"

#include <gmock/gmock.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace citydrive {
namespace {

using namespace engine;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Stands in for the ad manager: keeps each video's reward callback until the test pays it.
class VideoStandIn : public Behaviour, public RewardedRequests {
  public:
    // In the order the videos were asked for, oldest first. Clearing the list plays a video that
    // was closed unpaid.
    std::vector<std::function<void()>> waiting;
    // Requests that carry only a number are ignored: nothing is queued, so Pay() can't reward
    // them.
    void ShowRewardedVideo(int) override {}
    void ShowRewardedVideo(std::function<void()> onRewarded) override {
        waiting.push_back(std::move(onRewarded));
    }
    // The oldest video still playing pays.
    void Pay() {
        // ASSERT returns from Pay() only, so a test that pays with no video waiting is marked as
        // failed but runs on.
        ASSERT_FALSE(waiting.empty()) << "no video is playing";
        // The callback is moved out and its slot erased before it runs. It may ask for another
        // video, and that push_back could move the vector's storage under a callback still running
        // inside it.
        auto reward = std::move(waiting.front());
        waiting.erase(waiting.begin());
        reward();
    }
};

// Both tables are indexed by car: car 1 costs 500 coins or 2 videos, car 2 costs 900 coins or 3
// videos. The tests spell these numbers out in their expected labels and balances.
constexpr int kPrices[] = {0, 500, 900};
constexpr int kVideos[] = {1, 2, 3};

class GarageTest : public testing::PlayerModesFixture {
  protected:
    GarageTest() {
        ads = Create("Ads")->AddComponent<VideoStandIn>();
        AdRequests::RegisterRewarded(ads);
        delivery = Create("DefaultCarPosition");
        delivery->transform().SetPositionAndRotation(Vec3(30.0f, 0.0f, 30.0f),
                                                     math::Euler(0.0f, 90.0f, 0.0f));
        manager->DefaultCarPosition = &delivery->transform();
        BuildGarage();
    }

    ~GarageTest() override { AdRequests::RegisterRewarded(nullptr); }

    Text* Label(GameObject& parent, const std::string& name) {
        return Child(parent, name)->AddComponent<Text>();
    }

    // Also called in the middle of a test, once the old garage is destroyed, to play the next run
    // of the game. It replaces the garage pointer, while the saved prefs stay as they are.
    void BuildGarage() {
        GameObject* root = Create("GarageHandler");
        // The root stays inactive until every field and list is filled, so the handler doesn't
        // start on a half-built garage. Activating it and stepping one frame at the end lets it
        // start.
        root->SetActive(false);
        garage = root->AddComponent<GarageHandler>();
        // These fields are only ever shown or hidden here, so a bare child object is enough for
        // each. They get separate objects because the tests check them one by one.
        for (auto field :
             {&GarageHandler::LeftArrow, &GarageHandler::RightArrow,
              &GarageHandler::TestDriveOneTime, &GarageHandler::UnlockCarBtn,
              &GarageHandler::DriveWithVideos, &GarageHandler::SelectBtn, &GarageHandler::LockIcon,
              &GarageHandler::NoCash, &GarageHandler::CarSelection, &GarageHandler::GarageBtn})
            garage->*field = Child(*root, "Part");
        garage->NoCash->SetActive(false);
        garage->CarSelection->SetActive(false);
        // The price label sits under a badge of its own because its parent is what gets hidden for
        // an owned car. Directly under the root, hiding the parent would take the whole garage
        // with it.
        GameObject* badge = Child(*root, "PriceBadge");
        garage->PriceText = Label(*badge, "PriceText");
        garage->VideoCountText = Label(*root, "VideoCountText");
        garage->CashText = Label(*root, "CashText");
        GameObject* room = Create("GarageAllThings");
        room->SetActive(false);
        garage->GarageAllThings = room;
        GameObject* pivot = Child(*room, "Pivot", Vec3(0.0f, 0.8f, 0.0f));
        GameObject* cameraObject = Child(*room, "GarageCamera", Vec3(0.0f, 2.0f, -5.0f));
        auto* orbit = cameraObject->AddComponent<CameraRotate>();
        orbit->CameraObject = cameraObject->AddComponent<Camera>();
        orbit->targetObject = &pivot->transform();
        garage->GarageCamera = orbit;
        // CarsInGarage, CarsPrefabs and Prices run in step: index i is the same car in all three.
        // Each round must add one entry to each, since a garage whose lists differ in length
        // refuses to open.
        for (int i = 0; i < 3; ++i) {
            GameObject* shown = Child(*room, "Display" + std::to_string(i));
            shown->SetActive(false);
            auto* distance = shown->AddComponent<SetDistance>();
            distance->TotalVideos = kVideos[i];
            distance->garageIndex = i;
            distance->videoCountText = garage->VideoCountText;
            // The angles the orbit camera turns to when this car is shown; the orbit tests expect
            // to arrive at this yDeg.
            distance->xDeg = 30.0f;
            distance->yDeg = 10.0f;
            garage->CarsInGarage.push_back(shown);
            garage->CarsPrefabs.push_back({"Drivable" + std::to_string(i),
                                           [this, i](Engine&, Vec3 position, Quat, Transform*) {
                                               // Counts the cars really built, so a test can tell a
                                               // car that was placed again from a new one that
                                               // looks the same.
                                               ++built;
                                               return BuildCar("Drivable" + std::to_string(i),
                                                               position);
                                           }});
            garage->Prices.push_back(kPrices[i]);
        }
        root->SetActive(true);
        StepFrame();
    }

    // Goes right only, and does nothing if the garage already shows that car or a later one. The
    // target must be at most 2: NextPressed() stops at the last car, so the loop would never end
    // for a higher one.
    void Browse(int to) {
        while (garage->shownCar() < to)
            garage->NextPressed();
    }

    std::string VideoLabel() const { return garage->VideoCountText->text(); }
    // The number of pref changes not yet written to the store; 0 after an action means that the
    // action saved its own result.
    static size_t Unsaved() { return PlayerPrefs::Store().DirtyCount(); }
    Wallet& wallet() { return Wallet::Of(*engine); }

    VideoStandIn* ads = nullptr;
    GameObject* delivery = nullptr;
    GarageHandler* garage = nullptr;
    int built = 0;
};

TEST_F(GarageTest, OpeningShowsTheLastUnlockedCarAndHidesPlayAndClosingBringsItBack) {
    PrefsManager::SetPlayerStateForGarage(2, 1);  // "UnlockLastCar" = 2 with it
    garage->OpenGarage();
    EXPECT_TRUE(garage->isOpen());
    EXPECT_EQ(garage->shownCar(), 2);
    EXPECT_TRUE(Shown(garage->CarsInGarage[2]));
    EXPECT_FALSE(Shown(garage->CarsInGarage[0]));
    EXPECT_TRUE(Shown(garage->GarageAllThings));
    EXPECT_TRUE(Shown(garage->CarSelection));
    EXPECT_FALSE(Shown(garage->GarageBtn));
    EXPECT_FALSE(Shown(tpsCamera));
    EXPECT_FALSE(Shown(player));
    EXPECT_FALSE(Shown(level->coinBar));
    EXPECT_TRUE(screens->boolTrigger);
    // The last car: no way further right.
    EXPECT_FALSE(Shown(garage->RightArrow));
    EXPECT_TRUE(Shown(garage->LeftArrow));

    garage->CloseGarage();
    EXPECT_FALSE(garage->isOpen());
    EXPECT_FALSE(Shown(garage->GarageAllThings));
    EXPECT_TRUE(Shown(garage->GarageBtn));
    EXPECT_TRUE(Shown(tpsCamera));
    EXPECT_TRUE(Shown(player));
    EXPECT_TRUE(Shown(screens->ThirdPersonControls));
    EXPECT_FALSE(screens->boolTrigger);
}

// The player stays within the car's reach throughout, so the prompt has to return without a new
// entry into the trigger, and the car must still be the current one.
TEST_F(GarageTest, TheEntryPromptOfAVehicleInReachGoesWithTheGarageAndComesBack) {
    WalkInto(*car);
    ASSERT_TRUE(Shown(screens->GetInCar));
    garage->OpenGarage();
    StepFrames(2);
    EXPECT_FALSE(Shown(screens->GetInCar));
    garage->CloseGarage();
    StepFrames(3);
    EXPECT_TRUE(Shown(screens->GetInCar));
    EXPECT_EQ(manager->CurrentCar.Get(), car);
}

TEST_F(GarageTest, BrowsingStopsAtTheEndsAndShowsEachCarsState) {
    garage->OpenGarage();
    EXPECT_EQ(garage->shownCar(), 0);
    EXPECT_TRUE(Shown(garage->SelectBtn));  // car 0 is always owned
    EXPECT_FALSE(Shown(garage->LockIcon));
    EXPECT_FALSE(garage->PriceText->transform().parent()->gameObject().activeSelf());
    EXPECT_FALSE(Shown(garage->LeftArrow));
    garage->BackPressed();
    EXPECT_EQ(garage->shownCar(), 0);

    garage->NextPressed();
    EXPECT_EQ(garage->shownCar(), 1);
    EXPECT_TRUE(Shown(garage->LockIcon));
    EXPECT_FALSE(Shown(garage->SelectBtn));
    for (auto* button :
         {&garage->UnlockCarBtn, &garage->TestDriveOneTime, &garage->DriveWithVideos})
        EXPECT_TRUE(Shown(*button));
    EXPECT_EQ(garage->PriceText->text(), "500");
    EXPECT_EQ(VideoLabel(), "0 / 2");
    // Browsing alone saves the selection, even on a car that is still locked.
    EXPECT_EQ(PrefsManager::GetSelectedCarValue(), 1);
    // Two presses from car 1: the first reaches car 2, the second finds no further car and changes
    // nothing.
    garage->NextPressed();
    garage->NextPressed();
    EXPECT_EQ(garage->shownCar(), 2);
}

TEST_F(GarageTest, ACarIsBoughtWithExactlyItsPriceAndNotWithOneCoinLess) {
    struct Case {
        int balance;
        bool bought;
    };
    // Both rounds use the same garage and prefs, and the first one buys car 1. Without the resets
    // the second round would start with the car owned. With 500 coins the price of 500 leaves 0;
    // with 499 the purchase is refused and all 499 stay.
    for (const Case c : {Case{500, true}, Case{499, false}}) {
        PrefsManager::SetPlayerStateForGarage(1, 0);
        PrefsManager::SetLastCarUnlock(0);
        PrefsManager::SetCoinsValue(c.balance);
        garage->OpenGarage();
        Browse(1);
        EXPECT_EQ(garage->UnlockCar(kPrices[1]), c.bought) << c.balance;
        EXPECT_EQ(GarageHandler::IsOwned(1), c.bought) << c.balance;
        EXPECT_EQ(wallet().coins(), c.bought ? 0 : c.balance) << c.balance;
        EXPECT_EQ(PrefsManager::GetLastCarUnlock(), c.bought ? 1 : 0) << c.balance;
        EXPECT_EQ(Shown(garage->SelectBtn), c.bought) << c.balance;
        EXPECT_EQ(Shown(garage->LockIcon), !c.bought) << c.balance;
        EXPECT_EQ(Shown(garage->NoCash), !c.bought) << c.balance;
        EXPECT_EQ(garage->CashText->text(), std::to_string(c.bought ? 0 : c.balance));
        if (c.bought) {  // on disk by the time it shows as owned
            EXPECT_EQ(Unsaved(), 0u);
        }
        // The not-enough-coins message goes after 3 s of game time.
        RunFor(3.1);
        EXPECT_FALSE(Shown(garage->NoCash)) << c.balance;
        garage->CloseGarage();
    }
}

TEST_F(GarageTest, VideosTowardsAnUnlockAreSavedAndSurviveAGarageOfANewRun) {
    garage->OpenGarage();
    Browse(1);
    garage->MakeItAd();
    EXPECT_EQ(VideoLabel(), "0 / 2");  // nothing before the video pays
    // An interstitial standing in for the video pays the pending code: one that grants nothing.
    EXPECT_EQ(RewardRequests::pendingCode, GarageHandler::kNoRewardCode);
    // Car 1 needs two videos, so the first payment only raises the count to 1 and the car stays
    // locked.
    ads->Pay();
    EXPECT_EQ(VideoLabel(), "1 / 2");
    EXPECT_EQ(PrefsManager::GetCarVideos(1), 1);
    EXPECT_EQ(Unsaved(), 0u);
    EXPECT_FALSE(GarageHandler::IsOwned(1));
    // Browsing away and back, or a new garage (the next run), keeps the count.
    garage->BackPressed();
    garage->NextPressed();
    EXPECT_EQ(VideoLabel(), "1 / 2");
    // The room is a root object of its own and doesn't go with the handler, so both are destroyed.
    // The frame that follows lets them go before the second garage is built.
    engine->Destroy(&garage->gameObject());
    engine->Destroy(garage->GarageAllThings.Get());
    StepFrame();
    BuildGarage();
    garage->OpenGarage();
    // The new garage's components have counted nothing themselves, so a label of 1 / 2 can only
    // come from the saved prefs.
    Browse(1);
    EXPECT_EQ(VideoLabel(), "1 / 2");

    // The last video unlocks the car and takes it out.
    garage->MakeItAd();
    ads->Pay();
    EXPECT_TRUE(GarageHandler::IsOwned(1));
    EXPECT_EQ(PrefsManager::GetLastCarUnlock(), 1);
    EXPECT_EQ(Unsaved(), 0u);
    EXPECT_FALSE(garage->isOpen());
    GameObject* car = garage->DrivableCar(1);
    ASSERT_NE(car, nullptr);
    EXPECT_LT(math::Distance(car->transform().position(), Vec3(30.0f, 0.0f, 30.0f)), 0.01f);
    EXPECT_EQ(manager->SpecialCar.Get(), car);
}

TEST_F(GarageTest, AVideoPaidAfterTheGarageWentIsDropped) {
    garage->OpenGarage();
    Browse(1);
    garage->MakeItAd();
    engine->Destroy(&garage->gameObject());
    StepFrame();
    ads->Pay();  // nothing left to pay
    EXPECT_EQ(PrefsManager::GetCarVideos(1), 0);
}

TEST_F(GarageTest, TakingAnOwnedCarOutTwicePlacesTheSameCarAtTheDefaultPosition) {
    garage->OpenGarage();
    garage->SelectBtnEvent();
    EXPECT_FALSE(garage->isOpen());
    Ref<GameObject> car = garage->DrivableCar(0);
    ASSERT_TRUE(car);
    auto* properties = car->GetComponent<VehicleProperties>();
    EXPECT_TRUE(properties->NotShowAdForSit);
    EXPECT_FALSE(car->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_FLOAT_EQ(car->GetComponent<Rigidbody>()->drag(), 25.0f);
    // Three seconds later its prompt is the video one.
    Wait(3.1);
    EXPECT_FALSE(properties->NotShowAdForSit);

    // Moved far off first, so finding it back at the delivery place proves that it was placed
    // again. A count of one build and the same object prove that it wasn't rebuilt.
    car->transform().SetPosition(Vec3(-40.0f, 0.0f, 0.0f));
    garage->OpenGarage();
    garage->SelectBtnEvent();
    EXPECT_EQ(garage->DrivableCar(0), car.Get());
    EXPECT_EQ(built, 1);
    EXPECT_LT(math::Distance(car->transform().position(), Vec3(30.0f, 0.0f, 30.0f)), 0.01f);
}

TEST_F(GarageTest, TheTestDriveLendsTheCarOnceAfterItsVideoWithoutOwningIt) {
    garage->OpenGarage();
    Browse(2);
    garage->OneTimeTestDrive();
    EXPECT_FALSE(garage->isOpen());  // at once, before the video
    EXPECT_EQ(garage->DrivableCar(2), nullptr);
    EXPECT_EQ(PrefsManager::GetSelectedCarValue(), 2);
    ads->Pay();
    // A Ref turns empty when its object is destroyed, which is how the test later sees the trial
    // car go. A raw pointer would dangle.
    Ref<GameObject> car = garage->DrivableCar(2);
    ASSERT_TRUE(car);
    EXPECT_TRUE(car->GetComponent<VehicleProperties>()->IsOneTimeTrile);
    EXPECT_FALSE(GarageHandler::IsOwned(2));
    EXPECT_EQ(PrefsManager::GetPlayerStateForGarage(2), 0);

    // Driven once and left: the trial car goes 10 s later.
    StepFrames(2);
    // Beside its door: the car stands turned as the default position is.
    player->transform().SetPosition(car->transform().position() - car->transform().right() * 2.5f);
    StepFrames(3);
    ASSERT_EQ(manager->CurrentCar.Get(), car.Get());
    manager->GetInVehicle();
    Wait(0.5);
    ASSERT_EQ(manager->TpsStatus, PlayerStatus::CarDriving);
    manager->GetOutVehicle();
    // Two waits bracket the 10 s: after 9 s the car must still stand, after 10.5 s it must be
    // gone.
    Wait(9.0);
    EXPECT_TRUE(car);
    Wait(1.5);
    EXPECT_FALSE(car);

    // Bought later, the car is a new one of its own.
    PrefsManager::SetCoinsValue(900);
    garage->OpenGarage();
    Browse(2);
    ASSERT_TRUE(garage->UnlockCar(kPrices[2]));
    garage->CarInstantiateDone();
    ASSERT_NE(garage->DrivableCar(2), nullptr);
    EXPECT_FALSE(garage->DrivableCar(2)->GetComponent<VehicleProperties>()->IsOneTimeTrile);
}

TEST_F(GarageTest, TakingOutAnotherCarRemovesATrialCarStillStanding) {
    garage->OpenGarage();
    Browse(1);
    garage->OneTimeTestDrive();
    ads->Pay();
    Ref<GameObject> trial = garage->DrivableCar(1);
    ASSERT_TRUE(trial);
    garage->OpenGarage();
    // Either way the garage now shows car 0: from car 1 this goes one back, and at car 0 it does
    // nothing. Car 0 is owned, so it can be taken out without a video.
    garage->BackPressed();
    garage->SelectBtnEvent();
    StepFrame();
    EXPECT_FALSE(trial);
    EXPECT_EQ(manager->SpecialCar.Get(), garage->DrivableCar(0));
}

TEST_F(GarageTest, UnequalListsShowNothingAndSayWhy) {
    garage->Prices.pop_back();
    garage->OpenGarage();
    EXPECT_FALSE(garage->isOpen());
    // The first garage gets its third price back, so only the second one below has unequal lists:
    // three cars, one price and no prefabs.
    garage->Prices.push_back(kPrices[2]);
    GameObject* root = Create("Another");
    root->SetActive(false);
    auto* another = root->AddComponent<GarageHandler>();
    another->CarsInGarage = garage->CarsInGarage;
    another->Prices = {0};
    root->SetActive(true);
    EXPECT_TRUE(log::Contains("differ in length"));
}

// A purchase the disk refuses is not made: on a store on disk whose saves fail, the coins stay
// and the car stays locked, as the next run would find them.
TEST(GaragePurchaseOnDisk, APurchaseThatCannotBeSavedIsTakenBack) {
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time out of each other's directory; the removal
    // that follows clears leftovers of an earlier process with the same id.
    const fs::path dir = fs::path(::testing::TempDir()) /
                         ("citydrive-garage-save-" + std::to_string(static_cast<long>(getpid())));
    fs::remove_all(dir);
    {
        // The engine lives in this inner block so that it ends before the directory of its store
        // is removed.
        Engine::Options options;
        options.clock = std::make_shared<ManualClock>();
        options.prefs = PrefStore::Open(dir);
        Engine engine(std::move(options));
        log::SetEnabled(false);
        GameObject* root = engine.CreateGameObject("GarageHandler");
        root->SetActive(false);
        auto* garage = root->AddComponent<GarageHandler>();
        for (int i = 0; i < 2; ++i) {
            GameObject* shown = engine.CreateGameObject("Display", &root->transform());
            shown->AddComponent<SetDistance>()->garageIndex = i;
            garage->CarsInGarage.push_back(shown);
            // No builder is needed, because a refused purchase never takes the car out.
            garage->CarsPrefabs.push_back({"Drivable", nullptr});
        }
        garage->Prices = {0, 500};
        garage->SelectBtn = engine.CreateGameObject("SelectBtn", &root->transform());
        garage->LockIcon = engine.CreateGameObject("LockIcon", &root->transform());
        root->SetActive(true);
        PrefsManager::SetCoinsValue(500);
        // Puts the 500 coins on disk while saving still works, so the refused purchase has a saved
        // state to agree with.
        ASSERT_TRUE(PlayerPrefs::Save());
        garage->ShowCarNow(1);

        // A full disk: nothing more fits in the file.
        engine.prefs().LimitPagesForTesting(1);
        // Fifty values of 4000 characters, about 200,000 bytes, wait to be written along with the
        // purchase. With the page limit in place that save can't succeed.
        for (int i = 0; i < 50; ++i)
            engine.prefs().SetString("big" + std::to_string(i), std::string(4000, 'q'));
        EXPECT_FALSE(garage->UnlockCar(500));
        EXPECT_FALSE(GarageHandler::IsOwned(1));
        EXPECT_EQ(Wallet::Of(engine).coins(), 500);
        EXPECT_TRUE(garage->LockIcon->activeSelf());
        EXPECT_FALSE(garage->SelectBtn->activeSelf());
        EXPECT_TRUE(log::Contains("could not save the purchase"));
        // The filler goes and the limit is lifted before the engine ends, so no save that is bound
        // to fail is left over.
        for (int i = 0; i < 50; ++i)
            engine.prefs().DeleteKey("big" + std::to_string(i));
        engine.prefs().LimitPagesForTesting(0);
        log::SetEnabled(true);
    }
    fs::remove_all(dir);
}

// ---- The orbit camera -------------------------------------------------------------------------

class OrbitTest : public GarageTest {
  protected:
    CameraRotate& orbit() { return *garage->GarageCamera; }
};

TEST_F(OrbitTest, ShowingACarMovesToItsAnglesAndToDistanceFourInTwentyFrames) {
    garage->OpenGarage();
    // Starts away from the goal of 4, so the approach can be seen.
    orbit().desiredDistance = 12.0f;
    orbit().SetMianPos();  // the first of its 20 steps at once
    // The call above made step 1 and these 18 frames make steps 2 to 19, so the distance is still
    // short of its goal. The next frame makes step 20 and must land on exactly 4.
    StepFrames(18);
    EXPECT_NE(orbit().desiredDistance, 4.0f);
    StepFrame();
    EXPECT_EQ(orbit().desiredDistance, 4.0f);
    EXPECT_EQ(orbit().yDeg, 10.0f);
    EXPECT_TRUE(orbit().isDragging);  // held still until a drag ends
}

TEST_F(OrbitTest, DraggingNeverPitchesPastTheLimitsAndFadesTheInterface) {
    GameObject* ui = Create("GarageUi");
    orbit()._Canvas = ui->AddComponent<CanvasGroup>();
    garage->OpenGarage();
    // Longer than the 20-step move to the car's angles, so that move can't mix with the drag.
    StepFrames(25);
    // The flag says whether a drag begins or ends: true here, false further down.
    orbit().OnBeginDrag(true);
    for (float pull : {-1.0f, 1.0f}) {
        // Pulls hard for 30 frames each way, so the pitch is driven against both limits, -80 and
        // 80.
        SetAxis("Mouse Y", pull * 50.0f);
        StepFrames(30);
        EXPECT_LE(orbit().yDeg, 80.0f);
        EXPECT_GE(orbit().yDeg, -80.0f);
    }
    EXPECT_EQ(orbit()._Canvas->alpha, 0.0f);
    EXPECT_LT(orbit().CameraObject->fieldOfView, 60.0f);
    SetAxis("Mouse Y", 0.0f);
    orbit().OnBeginDrag(false);
    StepFrames(25);
    EXPECT_EQ(orbit()._Canvas->alpha, 1.0f);
    EXPECT_FALSE(orbit().isDragging);
    // Idle, it circles by itself, about 10 degrees a second.
    const float before = orbit().xDeg;
    RunFor(1.0);
    EXPECT_NEAR(orbit().xDeg - before, 10.0f, 0.5f);
}

TEST_F(OrbitTest, TheDistanceKeepsToTheCarsZoomLimits) {
    garage->OpenGarage();
    // CurrentPlayer is the car on show, and its SetDistance holds the zoom limits. The usual goal
    // of 4 lies below the new minimum, so it must come out as 5. The camera's actual distance
    // follows gradually, hence its wider tolerance.
    auto* limits = garage->CurrentPlayer->GetComponent<SetDistance>();
    limits->minDistance = 5.0f;
    limits->maxDistance = 6.0f;
    StepFrames(40);
    EXPECT_EQ(orbit().desiredDistance, 5.0f);
    EXPECT_NEAR(orbit().currentDistance(), 5.0f, 0.5f);
}

TEST(CameraRotateClamp, WrapsOnceAndClamps) {
    struct Case {
        float angle, want;
    };
    // A full turn is taken off before clamping: -370 + 360 = -10 and 370 - 360 = 10 are within the
    // limits and stay, while 100 needs no turn and is cut to 80.
    for (const Case c : {Case{-370.0f, -10.0f}, Case{370.0f, 10.0f}, Case{100.0f, 80.0f},
                         Case{-100.0f, -80.0f}, Case{45.0f, 45.0f}})
        EXPECT_EQ(CameraRotate::ClampAngle(c.angle, -80.0f, 80.0f), c.want) << c.angle;
}

// ---- The phone's orders -----------------------------------------------------------------------

class PhoneOrderTest : public GarageTest {
  protected:
    // Lists two cars and one motorbike for the phone and no helicopters, which the refusal test
    // relies on. The index in each car's name shows which entry was delivered.
    PhoneOrderTest() {
        for (int i = 0; i < 2; ++i)
            manager->AllCarsOnVedio.push_back(
                {"PhoneCar", [this, i](Engine&, Vec3 position, Quat, Transform*) {
                     return BuildCar("PhoneCar" + std::to_string(i), position);
                 }});
        manager->AllBikesOnVideo.push_back(
            {"PhoneBike", [this](Engine&, Vec3 position, Quat, Transform*) {
                 GameObject* made = BuildBike("PhoneBike", "BikeTrigger", position);
                 // Starts as false, so finding it true after delivery shows that the order set it.
                 made->GetComponent<BikeComponents>()->isNotShowRewardedForSit = false;
                 return made;
             }});
        shadow = Create("PhoneCarShadow");
        shadow->SetActive(false);
        // Both cars share one shadow object, so an order for either shows the same one.
        manager->AllCarShadow = {shadow, shadow};
        screens->Mobile = Create("Mobile");
    }
    GameObject* shadow = nullptr;
};

TEST_F(PhoneOrderTest, AnOrderDeliversOnlyAfterItsVideoAndASecondKeepsTheFirst) {
    manager->CarInstantiateNow(1);
    EXPECT_EQ(RewardRequests::pendingCode, 25);
    EXPECT_EQ(PrefsManager::GetCurrentCarOnVideo(), 1);
    EXPECT_EQ(PrefsManager::GetCurrentCarShadow(), 1);
    EXPECT_FALSE(manager->DefaultCar);
    EXPECT_EQ(engine->Find("PhoneCar1"), nullptr);
    ads->Pay();
    Ref<GameObject> first = manager->DefaultCar;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name(), "PhoneCar1");
    EXPECT_LT(math::Distance(first->transform().position(), Vec3(30.0f, 0.0f, 30.0f)), 0.01f);
    EXPECT_TRUE(first->GetComponent<VehicleProperties>()->NotShowAdForSit);
    EXPECT_FLOAT_EQ(first->GetComponent<Rigidbody>()->drag(), 25.0f);
    EXPECT_TRUE(Shown(shadow));
    EXPECT_FALSE(Shown(screens->Mobile));

    // The second lands clear of the first, at the next place ahead along the lane; a third
    // at the one after.
    manager->CarInstantiateNow(0);
    // Places count up from the delivery point along its forward direction: the first car stands 0
    // steps ahead, this one 1 step, the third 2 steps. DefaultCar moves on to the newest, while
    // the first is still held by its own Ref.
    ads->Pay();
    StepFrame();
    EXPECT_TRUE(first);  // still in the world
    ASSERT_TRUE(manager->DefaultCar);
    EXPECT_EQ(manager->DefaultCar->name(), "PhoneCar0");
    const Vec3 ahead = math::Forward(delivery->transform().rotation());
    const Vec3 place = delivery->transform().position();
    EXPECT_LT(math::Distance(manager->DefaultCar->transform().position(),
                             place + ahead * manager->deliveryStep),
              0.01f);
    manager->CarInstantiateNow(1);
    ads->Pay();
    StepFrame();
    EXPECT_LT(math::Distance(manager->DefaultCar->transform().position(),
                             place + ahead * (2.0f * manager->deliveryStep)),
              0.01f);
}

TEST_F(PhoneOrderTest, AMotorbikeComesFreeToGetOnAndAVideoNeverPaidBringsNothing) {
    manager->BikeInstantiateNow(0);
    EXPECT_EQ(RewardRequests::pendingCode, 27);
    ads->Pay();
    ASSERT_TRUE(manager->DefaultCar);
    EXPECT_TRUE(manager->DefaultCar->GetComponent<BikeComponents>()->isNotShowRewardedForSit);
    EXPECT_FALSE(manager->DefaultCar->GetComponent<Rigidbody>()->isKinematic());

    // An order whose video is closed unpaid: its choice stays saved, nothing comes.
    Ref<GameObject> bike = manager->DefaultCar;
    manager->BikeInstantiateNow(0);
    // Drops the callback without running it, so the bike delivered before must remain the default
    // vehicle.
    ads->waiting.clear();
    StepFrame();
    EXPECT_EQ(manager->DefaultCar.Get(), bike.Get());
}

TEST_F(PhoneOrderTest, AnOrderIsReportedWhenPlacedAndAMissingVehicleIsRefused) {
    manager->HeliInstantiateNow(3);  // no helicopters listed
    const auto& events = kit::analytics::AnalyticsServices::Of(*engine).sink().Events();
    bool reported = false;
    // Searches all recorded events, since the order's report need not be the only one or the last.
    for (const auto& event : events)
        reported = reported || event.fields.dump().find("Get_Heli__By_Mobile") != std::string::npos;
    EXPECT_TRUE(reported);
    // Pay() fails if no video is waiting, so this also checks that the order did ask for one;
    // paying it must deliver nothing.
    ads->Pay();
    EXPECT_FALSE(manager->DefaultCar);
}

}  // namespace
}  // namespace citydrive
