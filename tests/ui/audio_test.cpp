#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "tests/support/EngineFixture.h"

#include <gmock/gmock.h>

#include <cmath>
#include <string>
#include <vector>

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

// A silent clip of the given length at 100 frames a second (easy arithmetic).
ClipRef Clip(const std::string& name, float seconds) {
    return MakeClip(name, 1, 100, std::vector<float>(static_cast<size_t>(seconds * 100), 0.0f));
}

class AudioTest : public EngineFixture {
  protected:
    AudioTest() {
        source = Create("SoundManager")->AddComponent<AudioSource>();
        source->playOnAwake = false;
    }
    AudioMixer& mixer() { return AudioMixer::Of(*engine); }
    std::vector<std::string> Playing() {
        std::vector<std::string> names;
        for (const auto& v : mixer().Voices())
            names.push_back(v.clip->name());
        return names;
    }

    AudioSource* source = nullptr;
    ClipRef music = Clip("music", 4.0f);
    ClipRef click = Clip("click", 0.1f);
    ClipRef tick = Clip("tick", 0.5f);
};

TEST_F(AudioTest, PlayingAnotherClipReplacesTheOneThatWasPlaying) {
    source->SetClip(tick);
    source->loop = true;
    source->Play();
    RunFor(0.3);
    EXPECT_NEAR(source->time(), 0.3, 1e-6);

    source->SetClip(click);  // a new clip stops the old one at once
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(Playing().empty());
    source->Play();
    EXPECT_THAT(Playing(), ElementsAre("click"));
    EXPECT_EQ(source->time(), 0.0f);
    // Still looping, as the source was set: the click repeats until the loop is turned off.
    RunFor(0.25);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.05, 1e-6);

    // Play on the same clip starts it over as a new sound.
    const uint64_t before = mixer().Voices()[0].id;
    source->Play();
    EXPECT_EQ(source->time(), 0.0f);
    EXPECT_NE(mixer().Voices()[0].id, before);
}

TEST_F(AudioTest, AClipEndsAfterItsLengthOfRealTimeEvenWithTheGameClockStopped) {
    engine->SetTimeScale(0.0f);
    source->SetClip(click);
    source->Play();
    StepFrames(5);  // 1/12 s
    EXPECT_TRUE(source->isPlaying());
    StepFrames(2);  // past 0.1 s
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);

    source->pitch = 2.0f;  // twice as fast
    source->Play();
    RunFor(0.05 + 1.0 / 60);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, AOneShotLayersOverABusySourceWithoutDisturbingIt) {
    source->SetClip(music);
    source->loop = true;
    source->Play();
    RunFor(1.0);
    source->PlayOneShot(click, 0.5f);
    source->PlayOneShot(click, 1.0f);
    EXPECT_THAT(Playing(), ElementsAre("music", "click", "click"));
    RunFor(0.5);
    EXPECT_THAT(Playing(), ElementsAre("music"));  // the clicks ran out
    EXPECT_NEAR(source->time(), 1.5, 1e-6);        // the music went on under them
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->clip(), music);

    // On an idle source a one-shot alone makes it busy until it ends.
    AudioSource* voice = Create("Voice")->AddComponent<AudioSource>();
    voice->PlayOneShot(click);
    EXPECT_TRUE(voice->isPlaying());
    RunFor(0.2);
    EXPECT_FALSE(voice->isPlaying());

    // Stop silences the clip and the one-shots together.
    source->PlayOneShot(click);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(Playing().empty());
}

TEST_F(AudioTest, MasterVolumePauseAndMuteShapeWhatTheDeviceHears) {
    source->SetClip(music);
    source->volume = 0.5f;
    source->Play();
    AudioListener::SetVolume(*engine, 0.4f);
    ASSERT_EQ(mixer().Voices().size(), 1u);
    EXPECT_FLOAT_EQ(mixer().Voices()[0].gain, 0.2f);

    AudioSource* ui = Create("UiSounds")->AddComponent<AudioSource>();
    ui->ignoreListenerPause = true;
    ui->SetClip(tick);
    ui->Play();
    AudioListener::SetPause(*engine, true);
    RunFor(0.2);
    EXPECT_EQ(source->time(), 0.0f);  // held, and still counted as playing
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(ui->time(), 0.2, 1e-6);
    EXPECT_THAT(Playing(), ElementsAre("tick"));
    AudioListener::SetPause(*engine, false);

    source->mute = true;  // silent but still moving on
    RunFor(0.1);
    EXPECT_EQ(mixer().Voices()[0].gain, 0.0f);
    EXPECT_NEAR(source->time(), 0.1, 1e-6);
    AudioListener::SetVolume(*engine, 3.0f);
    EXPECT_EQ(AudioListener::volume(*engine), 1.0f);
}

TEST_F(AudioTest, DisablingStopsAndEnablingWithPlayOnAwakeStartsAgain) {
    source->SetClip(music);
    source->playOnAwake = true;
    source->Play();
    RunFor(1.0);
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(log::Contains("cannot play the disabled audio source on SoundManager"));
    source->SetEnabled(true);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);

    source->Pause();
    RunFor(0.5);
    EXPECT_FALSE(source->isPlaying());
    source->UnPause();
    RunFor(0.5);
    EXPECT_NEAR(source->time(), 0.5, 1e-6);

    engine->Destroy(&source->gameObject());
    StepFrame();
    EXPECT_TRUE(Playing().empty());
}

TEST(ClipLibraryTest, EverySoundIsThereAudibleAndTheLoopsJoinCleanly) {
    const ClipLibrary& library = ClipLibrary::Default();
    struct Case {
        std::string_view name;
        float minSeconds, maxSeconds;
        bool loops;
    };
    const Case cases[] = {
        {sounds::kButtonClick, 0.01f, 0.1f, false},  {sounds::kTimerTick, 0.01f, 0.2f, false},
        {sounds::kCoin, 0.1f, 1.0f, false},          {sounds::kHorn, 0.2f, 2.0f, false},
        {sounds::kEngineIdle, 1.0f, 1.0f, true},     {sounds::kEngineLow, 1.0f, 1.0f, true},
        {sounds::kEngineHigh, 1.0f, 1.0f, true},     {sounds::kCrash, 0.5f, 3.0f, false},
        {sounds::kGearChange, 0.1f, 1.0f, false},    {sounds::kNitro, 0.5f, 3.0f, false},
        {sounds::kMenuMusic, 8.0f, 8.0f, true},      {sounds::kGameplayMusic, 8.0f, 8.0f, true},
        {sounds::kLevelComplete, 1.0f, 4.0f, false}, {sounds::kLevelFail, 1.0f, 4.0f, false},
    };
    EXPECT_EQ(library.names().size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        ClipRef clip = library.Get(c.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->frequency(), ClipLibrary::kFrequency);
        EXPECT_GE(clip->length(), c.minSeconds - 1e-3f);
        EXPECT_LE(clip->length(), c.maxSeconds + 1e-3f);
        float peak = 0.0f, steepest = 0.0f;
        const auto& s = clip->samples();
        for (size_t i = 0; i < s.size(); ++i) {
            peak = std::max(peak, std::abs(s[i]));
            if (i > 0)
                steepest = std::max(steepest, std::abs(s[i] - s[i - 1]));
        }
        EXPECT_GT(peak, 0.3f);
        EXPECT_LE(peak, 0.8f + 1e-4f);
        if (c.loops)  // from the last sample to the first is no bigger a step than any other
            EXPECT_LE(std::abs(s.front() - s.back()), steepest);
        else  // one-off sounds die away instead of stopping with a click
            EXPECT_LT(std::abs(s.back()), 0.05f);
    }
    EXPECT_EQ(library.Get("Trumpet"), nullptr);
}

}  // namespace
}  // namespace engine::testing
