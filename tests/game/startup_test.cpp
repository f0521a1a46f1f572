/*
 * Checks what runs while the game starts up: the sound manager that survives scene changes, the
 * frame rate picked from device memory, the loading bar with its ad requests, and the build label.
 * The sound manager is a static instance and the ad receivers are registered globally, so the
 * tests set up that shared state themselves. Objects whose start-up code reads a flag are built
 * inactive, filled in, and then activated.
 */
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/core/AdRequests.h"
#include "game/core/BuidRuntimeInfo.h"
#include "game/core/BuildIdView.h"
#include "game/core/GameSounds.h"
#include "game/core/LoadingScreen.h"
#include "game/core/SoundManagerZQ.h"
#include "game/core/Splash_ZQ.h"
#include "tests/support/EngineFixture.h"

#include <fstream>

namespace citydrive {
namespace {

using namespace engine;

class StartupTest : public engine::testing::EngineFixture {
  protected:
    // Builds a manager with two audio sources, one on its own object and one on a child. Neither
    // plays on awake, so any sound heard comes from a call made by the test.
    SoundManagerZQ* MakeSoundManager(const std::string& name = "SoundManager") {
        const ClipLibrary& clips = ClipLibrary::Default();
        GameObject* go = Create(name);
        go->AddComponent<AudioSource>()->playOnAwake = false;
        GameObject* resource = Create("Resource", &go->transform());
        resource->AddComponent<AudioSource>()->playOnAwake = false;
        auto* manager = go->AddComponent<SoundManagerZQ>();
        manager->resource = resource;
        manager->menuSound = clips.Get(sounds::kMenuMusic);
        manager->click = clips.Get(sounds::kButtonClick);
        manager->timer = clips.Get(sounds::kTimerTick);
        return manager;
    }
    void TearDown() override {
        EngineFixture::TearDown();
        // The static instance outlives a single test; left set, it could make the next test's
        // first manager look like a duplicate.
        SoundManagerZQ::Instance = nullptr;
    }
};

TEST_F(StartupTest, SecondSoundManagerRemovesItselfAndTheFirstKeepsPlaying) {
    engine->sceneRegistry().Add("Next", [this](Engine&) { MakeSoundManager("Second"); });
    SoundManagerZQ* first = MakeSoundManager();
    // A Ref can be asked after the scene change whether its object still exists, which a raw
    // pointer cannot tell.
    Ref<SoundManagerZQ> firstRef(first);
    first->PlayAudio(first->menuSound);
    engine->LoadScene("Next");
    // Gives the load and the duplicate's removal time to finish before anything is checked.
    StepFrames(2);
    EXPECT_EQ(SoundManagerZQ::Instance.Get(), firstRef.Get());
    // Needed besides the comparison above, because two empty references would also compare equal.
    EXPECT_TRUE(firstRef);
    EXPECT_EQ(engine->Find("Second"), nullptr);
    EXPECT_TRUE(firstRef->musicSource()->isPlaying());
}

// The tick takes over the short source with a loop and half volume. A one-shot click swaps the
// clip but leaves both settings, so the click itself then repeats until OffPlayTimmerSound
// restores full volume and stops it.
TEST_F(StartupTest, TimerTickTurnsTheShortSourceIntoALoopUntilSwitchedOff) {
    SoundManagerZQ* sound = MakeSoundManager();
    sound->PlayAudio(sound->menuSound);
    sound->PlayTimmerSound();
    EXPECT_FALSE(sound->musicSource()->isPlaying());
    sound->PlayOneShotSounds(sound->click);  // a button click replaces the tick...
    AudioSource* shortSource = sound->shortSource();
    EXPECT_EQ(shortSource->clip(), sound->click);
    EXPECT_FLOAT_EQ(shortSource->volume, 0.5f);  // ...and keeps its volume and loop
    EXPECT_TRUE(shortSource->loop);
    RunFor(2.0);
    EXPECT_TRUE(shortSource->isPlaying());
    sound->OffPlayTimmerSound();
    EXPECT_FALSE(shortSource->loop);
    EXPECT_FLOAT_EQ(shortSource->volume, 1.0f);
    EXPECT_FALSE(shortSource->isPlaying());
}

TEST_F(StartupTest, WipeSwitchDeletesEverySavedKey) {
    PlayerPrefs::SetInt("COINSEARNED", 40);
    GameObject* go = Create("Wiper");
    // Inactive until isDeletePrefs is set, so the manager sees the flag when activation starts it.
    go->SetActive(false);
    go->AddComponent<SoundManagerZQ>()->isDeletePrefs = true;
    go->SetActive(true);
    EXPECT_FALSE(PlayerPrefs::HasKey("COINSEARNED"));
}

TEST_F(StartupTest, FrameRateFollowsDeviceMemory) {
    struct Case {
        int memory;
        int expected;
    };
    // The boundary is inclusive: 2000 MB still gets 30 frames a second, while 2001 MB gets the
    // display's 90.
    for (Case c : {Case{2000, 30}, Case{2001, 90}, Case{512, 30}}) {
        engine->application().device.memoryMB = c.memory;
        engine->application().device.refreshRate = 90;
        engine->application().device.model = "Pixel Test";
        GameObject* go = Create("Splash");
        // Kept inactive so that only the direct call below sets the frame rate.
        go->SetActive(false);
        auto* splash = go->AddComponent<Splash_ZQ>();
        splash->SetFrameRateBasedOnDevice();
        EXPECT_EQ(engine->application().targetFrameRate, c.expected) << c.memory;
        EXPECT_TRUE(engine::log::Contains(fmt::format(
            "Device Model: Pixel Test, RAM: {}MB, Target FPS: {}", c.memory, c.expected)));
    }
}

// Counts the ad requests the screens make.
class AdCounter : public Behaviour, public InterstitialRequests, public RectangleBannerRequests {
  public:
    int interstitials = 0, shows = 0, hides = 0;
    void ShowInterstitial() override { ++interstitials; }
    void ShowRectBanner() override { ++shows; }
    void HideRectBanner() override { ++hides; }
};

TEST_F(StartupTest, LoadingBarFillsInGameTimeAndAsksForOneInterstitial) {
    auto* ads = Create("Ads")->AddComponent<AdCounter>();
    // The loading screen is given no pointer to the counter; its requests arrive through
    // AdRequests, so both roles are registered before the panel is enabled.
    AdRequests::RegisterInterstitials(ads);
    AdRequests::RegisterRectangleBanner(ads);
    GameObject* canvas = CreateCanvas(*engine, "Canvas");
    GameObject* panel = CreateContainer(canvas->transform(), "Loading");
    panel->SetActive(false);
    auto* bar = panel->AddComponent<LoadingScreen>();
    bar->loadingSlider = CreateSlider(panel->transform(), "Slider", Vec2(0));

    engine->SetTimeScale(0.0f);  // enabled while the clock is stopped
    panel->SetActive(true);
    // Five seconds of frames at time scale zero move nothing, yet the banner is already shown,
    // because that request comes with enabling and not with progress.
    RunFor(5.0);
    EXPECT_FLOAT_EQ(bar->loadingSlider->value(), 0.0f);
    EXPECT_EQ(ads->interstitials, 0);
    EXPECT_EQ(ads->shows, 1);

    engine->SetTimeScale(1.0f);
    RunFor(2.5);  // 0.27 a second: under the 0.7 threshold
    EXPECT_EQ(ads->interstitials, 0);
    // 2.7 seconds at 0.27 give 0.729, past 0.7: the interstitial is requested and the banner
    // hidden, once each.
    RunFor(0.2);
    EXPECT_EQ(ads->interstitials, 1);
    EXPECT_EQ(ads->hides, 1);
    EXPECT_TRUE(bar->oneTime);
    // The bar is full after 1 / 0.27, about 3.7 seconds, and 3.9 have now run, so the panel has
    // closed itself.
    RunFor(1.2);  // about 3.7 s in all
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(bar->Single);
    EXPECT_EQ(ads->interstitials, 1);

    panel->SetActive(true);  // re-enabled: from 0 again, one more request allowed
    EXPECT_FLOAT_EQ(bar->loadingSlider->value(), 0.0f);
    EXPECT_FALSE(bar->oneTime);
    // Four seconds fill the bar again (4 x 0.27 = 1.08), passing the threshold once more.
    RunFor(4.0);
    EXPECT_EQ(ads->interstitials, 2);
}

TEST_F(StartupTest, BuildLabelShowsTheGeneratedIdOrKeepsTheStars) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "citydrive-build-info";
    std::filesystem::create_directories(dir);
    // The temporary directory can outlive a run, and a file left from an earlier one would defeat
    // the missing-file half of the test.
    std::filesystem::remove(dir / "BuildRuntimeInfoSettings.json");
    BuidRuntimeInfo::SetResourceDirectory(dir);
    auto makeLabel = [this] {
        GameObject* canvas = CreateCanvas(*engine, "Canvas");
        Text* text =
            CreateText(canvas->transform(), "BuildId", "Build ID: ***", Vec2(0), Vec2(300, 50));
        canvas->AddComponent<BuildIdView>()->text = text;
        StepFrame();
        return text->text();
    };
    // Drops earlier log lines so that the count below covers only this test's lookups.
    engine::log::ClearCaptured();
    EXPECT_EQ(makeLabel(), "Build ID: ***");
    EXPECT_EQ(BuidRuntimeInfo::Instance(), nullptr);
    size_t errors = 0;
    for (const auto& line : engine::log::Captured())
        errors += line.text.find("Assets/Create/Build runtime info settings") != std::string::npos;
    // One error comes from the label and one from the direct Instance call, so a failed lookup is
    // not remembered and a file added later is still found.
    EXPECT_EQ(errors, 2u);  // once per lookup

    // The temporary stream closes at the end of this statement, so the file is complete before the
    // next lookup reads it.
    std::ofstream(dir / "BuildRuntimeInfoSettings.json")
        << R"({"Version": "1.2.3", "BuildId": 42})";
    EXPECT_EQ(makeLabel(), "Build ID: 42");
    ASSERT_NE(BuidRuntimeInfo::Instance(), nullptr);
    EXPECT_EQ(BuidRuntimeInfo::Instance()->Version, "1.2.3");
    BuidRuntimeInfo::SetResourceDirectory(BuidRuntimeInfo::ResourceDirectory());
}

}  // namespace
}  // namespace citydrive
