#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "tests/support/EngineFixture.h"

#include <unistd.h>

#include <gmock/gmock.h>

#include <cmath>
#include <filesystem>
#include <fstream>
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

// Two small recipes that count their runs, to see when the library makes the samples.
int gRuns = 0;
std::vector<float> Beep() {
    ++gRuns;
    synth::Buffer b(0.1);
    b.Note(0.0, 0.1, 440.0, 0.5, {});
    return std::move(b).Normalized(0.8f);
}
std::vector<float> Thud() {
    ++gRuns;
    return std::vector<float>(100, 0.25f);
}

TEST(ClipLibraryTest, MakesARegisteredClipOnceWhenFirstMeasuredAndRefusesOthers) {
    ClipLibrary library;
    gRuns = 0;
    log::ClearCaptured();
    EXPECT_EQ(library.Get("Beep"), nullptr);
    EXPECT_TRUE(log::Contains("no sound is registered as 'Beep' (none is registered yet"));

    EXPECT_TRUE(library.Register("Thud", Thud));
    EXPECT_TRUE(library.Register("Beep", Beep));
    EXPECT_TRUE(library.Register("Beep", Beep)) << "the same recipe again is no change";
    EXPECT_THAT(library.names(), ElementsAre("Beep", "Thud"));
    EXPECT_TRUE(library.Has("Beep"));

    ClipRef beep = library.Get("Beep");
    ASSERT_NE(beep, nullptr);
    EXPECT_EQ(library.Get("Beep"), beep) << "one clip per name";
    EXPECT_EQ(gRuns, 0) << "nothing is made before it is played or measured";
    EXPECT_EQ(beep->frequency(), ClipLibrary::kFrequency);
    EXPECT_NEAR(beep->length(), 0.1f, 1e-3f);
    EXPECT_EQ(gRuns, 1);
    library.Prepare();  // makes what was handed out and not made yet: nothing here
    EXPECT_EQ(gRuns, 1);
    ClipRef thud = library.Get("Thud");
    library.Prepare();
    EXPECT_EQ(gRuns, 2);

    log::ClearCaptured();
    EXPECT_FALSE(library.Register("Beep", Thud)) << "a clip handed out never changes";
    EXPECT_TRUE(log::Contains("the sound 'Beep' is registered already with another recipe"));
    EXPECT_EQ(library.Get("Beep")->samples().size(), beep->samples().size());
    EXPECT_FALSE(library.Register("", Thud));
    EXPECT_FALSE(library.Register("Silence", nullptr));

    log::ClearCaptured();
    EXPECT_EQ(library.Get("Trumpet"), nullptr);
    EXPECT_TRUE(log::Contains("no sound is registered as 'Trumpet' (registered: Beep, Thud)"));
}

// Clips kept on disk: a later start with the same recipes reads them and synthesises nothing;
// other recipes, a damaged file or a cache that cannot be written make the clip again, and the
// samples are the recipe's in every case.
TEST(ClipLibraryTest, ADiskCacheServesLaterStartsOfTheSameRecipesOnly) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("clip-cache-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const std::vector<float> thud = Thud();
    // Each start: a new library, its cache, the clip measured. Returns the recipe's runs.
    const auto start = [&](const std::filesystem::path& at, const std::string& hash) {
        ClipLibrary library;
        library.Register("Thud", Thud);
        library.SetDiskCache(at, hash);
        gRuns = 0;
        ClipRef clip = library.Get("Thud");
        EXPECT_EQ(clip->samples(), thud);
        return gRuns;
    };
    const auto damage = [&](const auto& how) {
        ClipLibrary library;
        library.SetDiskCache(dir, "a");
        how(library.CacheFile("Thud"));
    };
    EXPECT_EQ(start(dir, "a"), 1) << "the first start makes it";
    EXPECT_EQ(start(dir, "a"), 0) << "a later one reads it";
    EXPECT_EQ(start(dir, "b"), 1) << "other recipes: made again";
    EXPECT_EQ(start(dir, "a"), 0) << "each recipe keeps its own file";
    damage([](const std::filesystem::path& file) { std::filesystem::resize_file(file, 40); });
    EXPECT_EQ(start(dir, "a"), 1) << "a cut file";
    damage([](const std::filesystem::path& file) {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(-2, std::ios::end);
        f.put('x');
    });
    EXPECT_EQ(start(dir, "a"), 1) << "a changed sample";
    EXPECT_EQ(start(dir, "a"), 0) << "written again";
    // A cache in a place that is a file, not a folder: the sound is made each time.
    std::ofstream(dir / "blocked") << "x";
    log::ClearCaptured();
    EXPECT_EQ(start(dir / "blocked", "a"), 1);
    EXPECT_TRUE(log::Contains("sound cache: could not write"));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine::testing
