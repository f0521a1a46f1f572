// The timeline player: tracks evaluated in game time over the duration, the end heard once
// however the play ends, and the bound objects given back as they were.

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "tests/support/EngineFixture.h"

#include <gmock/gmock.h>

#include <functional>
#include <memory>

namespace engine {
namespace {

using ::testing::HasSubstr;

std::shared_ptr<TimelineAsset> Flight() {
    auto asset = std::make_shared<TimelineAsset>();
    asset->name = "flight";
    asset->duration = 4.0f;
    asset->camera = {{0.0f, Vec3(0, 10, 0), Vec3(0, 10, 10), 50.0f},
                     {2.0f, Vec3(20, 10, 0), Vec3(20, 10, 10), 50.0f},
                     {4.0f, Vec3(40, 20, 0), Vec3(40, 0, 10), 70.0f}};
    asset->activations = {{"hud", 0.0f, 3.0f, false}, {"banner", 1.0f, 2.0f, true}};
    asset->fades = {{0.0f, 1.0f, 1.0f, 0.0f, Color(0, 0, 0, 1)},
                    {3.0f, 4.0f, 0.0f, 1.0f, Color(0, 0, 0, 1)}};
    asset->texts = {{1.0f, 3.0f, {.text = "Hello"}}};
    return asset;
}

class Timeline : public testing::EngineFixture {
  protected:
    Timeline() {
        GameObject* object = Create("Timeline");
        director = object->AddComponent<PlayableDirector>();
        GameObject* cam = Create("Camera", &object->transform());
        camera = cam->AddComponent<Camera>();
        camera->fieldOfView = 60.0f;
        cam->SetActive(false);
        GameObject* canvas = CreateCanvas(*engine, "Overlay", 5, &object->transform());
        cover = CreatePanel(canvas->transform(), "Fade", Color(0.0f));
        caption = CreateText(canvas->transform(), "Caption", "", Vec2(0.0f), Vec2(500, 80));
        skip = CreateContainer(canvas->transform(), "Skip");
        hud = Create("Hud");
        banner = Create("Banner");
        banner->SetActive(false);
        director->camera = camera;
        director->fadeCover = cover;
        director->caption = caption;
        director->skipButton = skip;
        director->Bind("hud", hud);
        director->Bind("banner", banner);
        director->playableAsset = Flight();
        director->stopped.AddListener([this] { ++stops; });
        StepFrame();
    }

    PlayableDirector* director = nullptr;
    Camera* camera = nullptr;
    Image* cover = nullptr;
    Text* caption = nullptr;
    GameObject* skip = nullptr;
    GameObject* hud = nullptr;
    GameObject* banner = nullptr;
    int stops = 0;
};

TEST_F(Timeline, PlaysItsTracksOverTheDurationInGameTime) {
    director->Play();
    EXPECT_TRUE(director->playing());
    EXPECT_TRUE(camera->gameObject().activeSelf());
    EXPECT_TRUE(skip->activeSelf());
    // Through the keys exactly, the look taken from the key's point.
    EXPECT_NEAR(camera->transform().position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(cover->color.a, 1.0f, 1e-4f);
    EXPECT_FALSE(hud->activeSelf());

    // At half speed, two seconds of real time are one of the timeline.
    engine->SetTimeScale(0.5f);
    RunFor(3.0);
    EXPECT_NEAR(director->currentTime(), 1.5, 0.05);
    EXPECT_TRUE(banner->activeSelf());
    EXPECT_TRUE(caption->gameObject().activeSelf());
    EXPECT_EQ(caption->text(), "Hello");
    EXPECT_FALSE(cover->gameObject().activeSelf());  // faded in and out of the way
    // A stopped clock holds the cut-scene where it is.
    engine->SetTimeScale(0.0f);
    const double held = director->currentTime();
    RunFor(2.0);
    EXPECT_EQ(director->currentTime(), held);

    engine->SetTimeScale(1.0f);
    RunFor(0.6);  // past 2 s: the second key
    EXPECT_NEAR(director->currentTime(), 2.1, 0.05);
    EXPECT_NEAR(camera->transform().position().x, 21.0f, 1.5f);
    EXPECT_FALSE(banner->activeSelf());
    RunFor(1.0);
    EXPECT_TRUE(hud->activeSelf());  // its clip is over: as it was before the play
    EXPECT_GT(cover->color.a, 0.0f);
    EXPECT_EQ(stops, 0);

    RunFor(1.0);
    EXPECT_FALSE(director->playing());
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(camera->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60.0f);  // its own again
    EXPECT_FALSE(skip->activeSelf());
    EXPECT_FALSE(cover->gameObject().activeSelf());
    EXPECT_TRUE(hud->activeSelf());
    EXPECT_FALSE(banner->activeSelf());
    RunFor(1.0);
    EXPECT_EQ(stops, 1);
}

TEST_F(Timeline, EveryWayAPlayEndsIsHeardOnceAndGivesTheObjectsBack) {
    // Skipped: the last key's place, then the end.
    director->Play();
    RunFor(1.5);
    director->Skip();
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(director->currentTime(), 4.0);
    EXPECT_NEAR(camera->transform().position().x, 40.0f, 1e-3f);
    EXPECT_TRUE(hud->activeSelf());
    EXPECT_FALSE(banner->activeSelf());
    director->Skip();  // not playing: nothing
    EXPECT_EQ(stops, 1);

    // Its object switched off mid-play (the open world hides the timeline before its end).
    director->Play();
    RunFor(1.5);
    EXPECT_TRUE(banner->activeSelf());
    director->gameObject().SetActive(false);
    EXPECT_EQ(stops, 2);
    EXPECT_FALSE(banner->activeSelf());
    EXPECT_TRUE(hud->activeSelf());
    director->gameObject().SetActive(true);
    RunFor(5.0);
    EXPECT_EQ(stops, 2);

    // Played again while playing: the first play ends, the second starts from 0.
    director->Play();
    RunFor(1.0);
    director->Play();
    EXPECT_EQ(stops, 3);
    EXPECT_EQ(director->currentTime(), 0.0);
    EXPECT_FALSE(hud->activeSelf());
    director->Stop();
    EXPECT_EQ(stops, 4);
    EXPECT_TRUE(hud->activeSelf());
}

TEST_F(Timeline, AnAnchoredShotFollowsTheAnchorsPlaceAndHeading) {
    auto asset = std::make_shared<TimelineAsset>(*Flight());
    asset->relativeToAnchor = true;
    GameObject* start = Create("Start");
    start->transform().SetPositionAndRotation(Vec3(100, 0, 50), math::Euler(0, 90, 0));
    director->anchor = &start->transform();
    director->playableAsset = asset;
    director->Play();
    director->SetTime(2.0);
    // (20, 10, 0) in a frame turned to face +X: 20 m to its right is -Z.
    const Vec3 at = camera->transform().position();
    EXPECT_NEAR(at.x, 100.0f, 1e-3f);
    EXPECT_NEAR(at.y, 10.0f, 1e-3f);
    EXPECT_NEAR(at.z, 30.0f, 1e-3f);
    EXPECT_NEAR(math::Heading(camera->transform().forward()), 90.0f, 1e-2f);
}

TEST_F(Timeline, NamedTimelinesAndFaultyOnesAreFoundOrRefusedAtPlay) {
    TimelineLibrary::Of(*engine).Add(Flight());
    EXPECT_TRUE(director->Play("flight"));
    EXPECT_DOUBLE_EQ(director->duration(), 4.0);
    director->Stop();
    EXPECT_FALSE(director->Play("nowhere"));

    struct Case {
        const char* says;
        void (*spoil)(TimelineAsset&);
    };
    const Case cases[] = {
        {"duration", [](TimelineAsset& a) { a.duration = 0.0f; }},
        {"no camera keys", [](TimelineAsset& a) { a.camera.clear(); }},
        {"camera key 2 is not after", [](TimelineAsset& a) { a.camera[2].time = 1.0f; }},
        {"camera key 2 lies outside", [](TimelineAsset& a) { a.camera[2].time = 9.0f; }},
        {"fade 1 must run forwards", [](TimelineAsset& a) { a.fades[1].end = 2.0f; }},
        {"text 0 must run forwards", [](TimelineAsset& a) { a.texts[0].end = 5.0f; }},
    };
    for (const Case& c : cases) {
        auto asset = std::make_shared<TimelineAsset>(*Flight());
        c.spoil(*asset);
        EXPECT_THAT(asset->Problem(), HasSubstr(c.says));
        director->playableAsset = asset;
        director->Play();
        EXPECT_FALSE(director->playing()) << c.says;
    }
    EXPECT_EQ(Flight()->Problem(), "");
}

// The time-dilation track: the clock at the weighted clip scales while it plays, back to 1
// however the play stops, and a stop of the clock by someone else meanwhile left standing.
TEST_F(Timeline, TheDilationTrackScalesTheClockWhilePlayingAndGivesItBack) {
    auto asset = Flight();
    // Half weight at 0.5 s into the first clip (eased in over 1 s); the second overlaps it.
    asset->dilations = {{0.0f, 3.0f, 1.0f, 0.0f, {0.2f}}, {2.5f, 4.0f, 0.0f, 0.0f, {2.0f}}};
    EXPECT_NEAR(asset->TimeScaleAt(0.5f), 0.5f * 0.2f + 0.5f * 1.0f, 1e-5f);
    EXPECT_NEAR(asset->TimeScaleAt(2.0f), 0.2f, 1e-5f);
    EXPECT_NEAR(asset->TimeScaleAt(2.75f), (0.2f + 2.0f) / 2.0f, 1e-5f) << "weights shared out";
    EXPECT_NEAR(asset->TimeScaleAt(3.9f), 2.0f, 1e-5f);

    struct Case {
        const char* how;
        std::function<void()> stop;
    };
    const Case cases[] = {
        {"paused", [&] { director->Pause(); }},
        {"stopped", [&] { director->Stop(); }},
        {"skipped", [&] { director->Skip(); }},
        {"switched off", [&] { director->gameObject().SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        director->gameObject().SetActive(true);
        director->playableAsset = asset;
        director->Play();
        StepFrames(300);  // past the ease-in, on the slowed clock
        EXPECT_NEAR(engine->time().timeScale, 0.2f, 1e-4f);
        c.stop();
        EXPECT_EQ(engine->time().timeScale, 1.0f);
        director->Stop();
    }

    director->gameObject().SetActive(true);
    director->Play();
    StepFrames(90);
    engine->SetTimeScale(0.0f);  // a pause panel
    director->Stop();
    EXPECT_EQ(engine->time().timeScale, 0.0f) << "the panel's stop undone";
    engine->SetTimeScale(1.0f);

    // A timeline without the track never touches the clock.
    director->playableAsset = Flight();
    engine->SetTimeScale(0.5f);
    director->Play();
    StepFrames(10);
    EXPECT_EQ(engine->time().timeScale, 0.5f);
    director->Stop();
    EXPECT_EQ(engine->time().timeScale, 0.5f);
}

TEST_F(Timeline, ACaptionTakesItsClipsColourAndSize) {
    auto asset = Flight();
    asset->texts = {{1.0f, 3.0f, {Color(1.0f, 0.5f, 0.0f, 1.0f), 48, "Orange"}}};
    director->playableAsset = asset;
    director->Play();
    director->SetTime(2.0);
    EXPECT_EQ(caption->text(), "Orange");
    EXPECT_EQ(caption->fontSize, 48);
    EXPECT_NEAR(caption->color.g, 0.5f, 1e-5f);
    EXPECT_NEAR(caption->color.a, 1.0f, 1e-5f);
    EXPECT_EQ(TextSwitcherBehaviour{}.fontSize, 14);
    EXPECT_EQ(ScreenFaderBehaviour{}.color.a, 1.0f);
}

}  // namespace
}  // namespace engine
