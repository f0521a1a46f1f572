/*
 * Checks the recording format in memory first, then a recorder and a replay working through a
 * file. Encoded bytes are a header, the frames and an end, and parsing gives back either a
 * recording or a text saying why it is refused. In the tests that record, any input is written
 * before BeginFrame, the clock then gets the same time the recorder got, and Tick follows; a
 * replay's Next takes the place of all that comes before the Tick. Recording and parsing must use
 * the same build text, or the bytes are refused.
 */
#include "app/Recording.h"
#include "app/Session.h"

#include "engine/core/Engine.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace citydrive {
namespace {

using engine::InputEvent;
using ::testing::HasSubstr;
using K = InputEvent::Kind;

constexpr std::string_view kBuild = "citydrive test build";

script::Command Write(script::Command::Kind kind, std::string name,
                      std::optional<script::Literal> value) {
    script::Command c;
    c.kind = kind;
    c.name = std::move(name);
    c.value = std::move(value);
    return c;
}

// A start whose values would show a loss: a seed above 2147483647, which fits 32 bits only
// unsigned, quotes inside the model, a negative number, a data file with no text. remoteConfig is
// left unset, so both a present and an absent settings file are covered.
SessionStart FullStart() {
    SessionStart s;
    s.build = std::string(kBuild);
    s.seed = 4000000000u;
    s.device = engine::DeviceFacts{3072, "Pixel \"Test\"", 144};
    s.screenSize = engine::Vec2(1280.0f, 720.0f);
    s.windowed = true;
    s.prefs = {{"COINSEARNED", int32_t{-5}}, {"sounds", 0.25f}, {"PlayerName", std::string("Ann")}};
    s.adsConfig = SettingsFile{"ads.json", "{\"fill\": 0.5}"};
    s.attributionKey = AttributionKeyKind::WellFormed;
    s.trafficCars = 56;
    s.content = {{"placements.json", "{\"coins\": {}}"}, {"vehicles.json", ""}};
    return s;
}

// Every kind of write, a steady frame and real ones, with a pause between them.
std::vector<RecordedFrame> EveryKindOfFrame() {
    // The values of these frames sit at edges: -70000 does not fit 16 bits, 0.1 has no exact
    // binary form, the overlay's 1 << 40 does not fit 32 bits. Among the frame checks are a
    // missing one and a zero one, which must stay different.
    script::Literal i{script::Literal::Kind::Int, -70000, 0.0, "-70000"};
    script::Literal f{script::Literal::Kind::Float, 0, 0.1, "0.1"};
    script::Literal t{script::Literal::Kind::String, 0, 0.0, "Ann Lee"};
    return {
        {FrameTime{.steadyStep = true}, std::nullopt, {}},
        {FrameTime{.micros = 16667},
         0xdeadbeefu,
         {InputEvent::Make(K::Key, true, 0, 0, {}, "LeftShift"),
          InputEvent::Make(K::Axis, false, 0, -0.5f, {}, "Vertical"),
          InputEvent::Make(K::Touch, true, 3, 0, {10.5f, -2.0f}),
          InputEvent::Make(K::Click, false, 0, 0, {960, 540}), InputEvent::Make(K::CancelTouches),
          InputEvent::Make(K::GamepadAxis, false, 5, 0.75f),
          InputEvent::Make(K::Text, false, 0, 0, {}, "h\xc3\xa9"),
          InputEvent::Make(K::ScreenSize, false, 0, 0, {800, 600}),
          InputEvent::Make(K::AppPause, true), InputEvent::Make(K::OverlayClose, false, 1ull << 40),
          InputEvent::Make(K::DeveloperAction, false, 0, 0, {}, "PauseClock")}},
        {FrameTime{.micros = 16667 + 90000},
         0u,
         {Write(script::Command::Kind::SetPref, "COINSEARNED", i),
          Write(script::Command::Kind::SetPref, "sounds", f),
          Write(script::Command::Kind::DeletePref, "OrganicUser", std::nullopt),
          Write(script::Command::Kind::Type, "Canvas/Profile/Name", t),
          Write(script::Command::Kind::Dev, "PauseClock", std::nullopt)}},
    };
}

// micros is the time of the last frame that was not a steady step, since a frame is encoded
// against the time before it. For the three frames above the calls get 0, 0 and 16667: the steady
// first frame leaves it at 0, and the third, at 106667, comes 90000 after the second.
std::string Encode(const SessionStart& start, const std::vector<RecordedFrame>& frames,
                   bool ended) {
    std::string bytes = EncodeHeader(start);
    int64_t micros = 0;
    for (const RecordedFrame& f : frames) {
        bytes += EncodeFrame(f, micros);
        if (!f.time.steadyStep)
            micros = f.time.micros;
    }
    if (ended)
        bytes += EncodeEnd(frames.size());
    return bytes;
}

// The expected event decides which kind is compared. An ASSERT here leaves only this helper, not
// the test that called it.
void ExpectSameEvents(const std::vector<SessionEvent>& found,
                      const std::vector<SessionEvent>& expected) {
    ASSERT_EQ(found.size(), expected.size());
    for (size_t i = 0; i < found.size(); ++i) {
        if (const auto* e = std::get_if<InputEvent>(&expected[i])) {
            ASSERT_TRUE(std::holds_alternative<InputEvent>(found[i])) << i;
            EXPECT_EQ(std::get<InputEvent>(found[i]), *e) << i;
        } else {
            const auto& want = std::get<script::Command>(expected[i]);
            ASSERT_TRUE(std::holds_alternative<script::Command>(found[i])) << i;
            const auto& got = std::get<script::Command>(found[i]);
            EXPECT_EQ(got.kind, want.kind);
            EXPECT_EQ(got.name, want.name);
            ASSERT_EQ(got.value.has_value(), want.value.has_value());
            if (want.value) {
                EXPECT_EQ(got.value->kind, want.value->kind);
                EXPECT_EQ(got.value->i, want.value->i);
                EXPECT_EQ(got.value->f, want.value->f);
                EXPECT_EQ(got.value->text, want.value->text);
            }
        }
    }
}

TEST(Recording, KeepsTheStartAndEveryFrameExactly) {
    const SessionStart start = FullStart();
    const auto frames = EveryKindOfFrame();
    auto parsed = ParseRecording(Encode(start, frames, true), kBuild);
    // The text after << is evaluated only when the assertion fails, and then the variant does hold
    // the refusal.
    ASSERT_TRUE(std::holds_alternative<Recording>(parsed)) << std::get<std::string>(parsed);
    const Recording& r = std::get<Recording>(parsed);
    EXPECT_FALSE(r.notice);
    EXPECT_EQ(r.start.seed, start.seed);
    EXPECT_EQ(r.start.device.memoryMB, 3072);
    EXPECT_EQ(r.start.device.model, start.device.model);
    EXPECT_EQ(r.start.device.refreshRate, 144);
    EXPECT_EQ(r.start.screenSize, start.screenSize);
    EXPECT_TRUE(r.start.windowed);
    EXPECT_EQ(r.start.prefs, start.prefs);
    ASSERT_TRUE(r.start.adsConfig);
    EXPECT_EQ(r.start.adsConfig->name, "ads.json");
    EXPECT_EQ(r.start.adsConfig->text, start.adsConfig->text);
    // Not given must stay not given; it is not the same as a file with empty text.
    EXPECT_FALSE(r.start.remoteConfig);
    EXPECT_EQ(r.start.attributionKey, AttributionKeyKind::WellFormed);
    EXPECT_EQ(r.start.trafficCars, 56);
    ASSERT_EQ(r.start.content.size(), 2u);
    EXPECT_EQ(r.start.content[0].name, "placements.json");
    EXPECT_EQ(r.start.content[0].text, start.content[0].text);
    EXPECT_EQ(r.start.content[1].name, "vehicles.json");
    EXPECT_EQ(r.start.content[1].text, "");
    ASSERT_EQ(r.frames.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(r.frames[i].time, frames[i].time) << "frame " << i;
        EXPECT_EQ(r.frames[i].check, frames[i].check) << "frame " << i;
        ExpectSameEvents(r.frames[i].events, frames[i].events);
    }
}

// Cut, garbled and foreign files: refused with a reason, or (cut between or inside frames
// after the first) replayed up to the last whole frame with a notice.
TEST(Recording, RefusesWhatItCannotTrustAndSaysWhereAKilledOneStops) {
    const auto frames = EveryKindOfFrame();
    const std::string whole = Encode(FullStart(), frames, true);
    const std::string header = EncodeHeader(FullStart());
    const std::string unended = Encode(FullStart(), frames, false);
    // Two frames without an end are as long as the part of the recording before the third frame,
    // because a frame is encoded from nothing but itself and the time before it.
    const size_t lastFrameStart = Encode(FullStart(), {frames[0], frames[1]}, false).size();
    SessionStart other = FullStart();
    other.build = "citydrive another build";
    std::string flipped = whole;
    // Skips the header and the first frame and turns one bit of the sixth byte of the second. The
    // message counts frames from 1, so it names frame 2.
    flipped[header.size() + EncodeFrame(frames[0], 0).size() + 5] ^= 0x40;
    std::string version = whole;
    version[8] = 7;

    struct Case {
        const char* what;
        std::string bytes;
        const char* refusal;  // null: replayed
        size_t frames = 0;
    };
    // A cut is forgiven only once one whole frame is there. Cut 4 bytes into the third frame, two
    // frames are left; cut 2 bytes before the file's end, all three are, and the broken end counts
    // as none. Bytes too many, or an end saying 9 after 3 frames, refuse the whole recording.
    const Case cases[] = {
        {"empty", "", "not a citydrive recording"},
        {"garbage", "PK\x03\x04 this is a zip file, not a recording", "not a citydrive recording"},
        {"cut inside the magic", whole.substr(0, 5), "not a citydrive recording"},
        {"cut inside the start", whole.substr(0, header.size() - 3), "truncated"},
        {"no frame at all", header, "no whole frame"},
        {"cut inside the first frame", whole.substr(0, header.size() + 2), "no whole frame"},
        {"another format version", version, "recording format 7"},
        {"another build", Encode(other, frames, true), "another build (citydrive another build)"},
        {"a byte changed in a frame", flipped, "damaged: frame 2"},
        {"bytes after the end", whole + "x", "bytes follow its end"},
        {"an end counting other frames", Encode(FullStart(), frames, false) + EncodeEnd(9),
         "its end counts another number"},
        {"killed after the last frame", unended, nullptr, 3},
        {"killed inside the last frame", unended.substr(0, lastFrameStart + 4), nullptr, 2},
        {"killed inside the end", whole.substr(0, whole.size() - 2), nullptr, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto parsed = ParseRecording(c.bytes, kBuild);
        if (c.refusal) {
            ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
            EXPECT_THAT(std::get<std::string>(parsed), HasSubstr(c.refusal));
        } else {
            ASSERT_TRUE(std::holds_alternative<Recording>(parsed)) << std::get<std::string>(parsed);
            const Recording& r = std::get<Recording>(parsed);
            EXPECT_EQ(r.frames.size(), c.frames);
            ASSERT_TRUE(r.notice);
            EXPECT_THAT(*r.notice, HasSubstr("stops after frame " + std::to_string(c.frames)));
        }
    }
}

// What one frame's input reads, for comparing two engines frame by frame.
std::string Reads(engine::Engine& engine) {
    const engine::Input& in = engine.input();
    std::string s;
    // Held is +, not held is -, then d for pressed and u for released in this frame: a key just
    // gone down reads Space+d.
    for (const char* key : {"W", "LeftShift", "Space", "JoystickButton0"})
        s += std::string(key) + (in.GetKey(key) ? "+" : "-") + (in.GetKeyDown(key) ? "d" : "") +
             (in.GetKeyUp(key) ? "u" : "") + " ";
    s += "h=" + std::to_string(in.GetAxis("Horizontal")) +
         " v=" + std::to_string(in.GetAxis("Vertical")) +
         " x=" + std::to_string(in.GetAxis("Mouse X"));
    for (const engine::Touch& t : in.touches())
        s += " t" + std::to_string(t.fingerId) + ":" + std::to_string(int(t.phase)) + "@" +
             std::to_string(t.position.x) + "," + std::to_string(t.position.y);
    s += " text=" + in.inputString() + " screen=" + std::to_string(in.screenSize().x);
    s += engine.applicationPaused() ? " paused" : "";
    return s;
}

// A recorder on one engine and a replay into another: frame for frame the second reads the
// same input, with the same real times, although the recorder keeps only a finger's last
// place between two frames and the writes came in bursts (taps inside one frame, drags of
// many moves, a pause).
TEST(SessionReplay, GivesAnotherEngineTheSameInputFrameByFrame) {
    using Writes = std::function<void(engine::Engine&)>;
    const std::vector<Writes> frames = {
        [](engine::Engine& e) {
            e.input().SetScreenSize({1280, 720});
        },
        [](engine::Engine& e) {  // a tap inside one frame is spread over two
            e.input().SetKey("Space", true);
            e.input().SetKey("Space", false);
            e.input().SetKey("w", true);
        },
        [](engine::Engine& e) {
            // The pointer is down from i = 4 on, so the press starts at x = 104 and the last place
            // is 119. Of the whole burst, only what the tick then reads has to come out the same.
            for (int i = 0; i < 20; ++i)
                e.input().SetPointer({100.0f + i, 200.0f}, i > 3);
            e.input().SetTouch(2, {5, 5}, true);
            e.input().SetTouch(2, {6, 7}, true);
        },
        [](engine::Engine& e) {
            e.input().SetGamepadButton(engine::GamepadButton::South, true);
            e.input().SetGamepadAxis(engine::GamepadAxis::LeftX, 0.9f);
            e.input().AddTextInput("ok");
            e.input().SetAxis("Vertical", -1.0f);
        },
        [](engine::Engine& e) {
            e.SetApplicationPaused(true);
            e.input().CancelTouches();
            e.input().SetKey("w", false);
        },
        [](engine::Engine& e) {
            e.SetApplicationPaused(false);
            e.input().QueuePointerClick({640, 360});
            e.input().SetPointer({700, 300}, false);
        },
        [](engine::Engine&) {},
    };

    // Shared with the engine: the test sets it and the engine reads it, so a frame's time is
    // exactly the one given to the recorder.
    auto clock = std::make_shared<FrameClock>();
    engine::Engine::Options options;
    options.clock = clock;
    engine::Engine played(std::move(options));
    SessionStart start;
    start.build = std::string(kBuild);
    auto recorder = std::make_unique<SessionRecorder>(played, start, true);
    FrameTimeSource times(FrameTimeSource::Kind::Varying, 7);
    std::vector<std::string> playedReads;
    std::vector<double> playedTimes;
    for (const Writes& write : frames) {
        write(played);
        const FrameTime t = times.Next();
        // Called after the frame's writes and before its Tick: the writes so far belong to this
        // frame, and what is written later does not.
        recorder->BeginFrame(t);
        clock->Set(t);
        played.Tick();
        playedReads.push_back(Reads(played));
        playedTimes.push_back(played.time().realtimeSinceStartup);
    }
    // Whatever was written after the last frame did not make a frame of its own.
    played.input().SetKey("Space", true);
    EXPECT_EQ(recorder->frameCount(), frames.size());

    const std::string path =
        ::testing::TempDir() + "/replay-input-" + std::to_string(::getpid()) + ".cdrec";
    // The file is started after all frames were played and still has to hold them, so the recorder
    // must have kept them until now. An empty result means success.
    ASSERT_FALSE(recorder->StartFile(path));
    // Ends the file; a recording loaded without its end would carry the notice that is ruled out
    // below.
    ASSERT_TRUE(recorder->StopFile());
    auto loaded = LoadRecording(path, kBuild);
    ASSERT_TRUE(std::holds_alternative<Recording>(loaded)) << std::get<std::string>(loaded);
    EXPECT_FALSE(std::get<Recording>(loaded).notice);

    auto replayClock = std::make_shared<FrameClock>();
    engine::Engine::Options replayOptions;
    replayOptions.clock = replayClock;
    engine::Engine replayed(std::move(replayOptions));
    SessionReplay replay(std::move(std::get<Recording>(loaded)));
    for (size_t i = 0; i < frames.size(); ++i) {
        // Next puts in the frame's input and sets the clock, so one Tick must follow each call, as
        // it did when recording.
        ASSERT_TRUE(replay.Next(replayed, *replayClock, std::nullopt));
        replayed.Tick();
        EXPECT_EQ(Reads(replayed), playedReads[i]) << "frame " << i + 1;
        // Compared exactly: frame times are whole microseconds, so both clocks can be set from the
        // very same number.
        EXPECT_EQ(replayed.time().realtimeSinceStartup, playedTimes[i]) << "frame " << i + 1;
    }
    EXPECT_FALSE(replay.Next(replayed, *replayClock, std::nullopt));
    std::remove(path.c_str());
}

// The recording keeps a digest of the state values now and then; a replay whose game ends up
// elsewhere says after which frame it still was as recorded.
TEST(SessionReplay, SaysWhenTheGameNoLongerGoesAsRecorded) {
    // Builds an engine with one state value, the frame number, which is one too high from
    // divergeAt on: with 40, frame 39 gives 39 and frame 40 gives 41. With 0 it stays right
    // throughout. The callback holds a plain pointer because the unique_ptr is moved to the
    // caller; the engine it points to is the one it is registered with.
    const auto engineWithCounter = [](std::shared_ptr<FrameClock> clock, int divergeAt) {
        engine::Engine::Options options;
        options.clock = std::move(clock);
        auto e = std::make_unique<engine::Engine>(std::move(options));
        engine::Engine* raw = e.get();
        e->states().Register("frames", [raw, divergeAt]() -> engine::StateValues::Value {
            const int64_t frame = raw->time().frameCount;
            return divergeAt > 0 && frame >= divergeAt ? frame + 1 : frame;
        });
        return e;
    };
    auto clock = std::make_shared<FrameClock>();
    auto played = engineWithCounter(clock, 0);
    SessionStart start;
    start.build = std::string(kBuild);
    SessionRecorder recorder(*played, start, true);
    FrameTimeSource times(FrameTimeSource::Kind::Steady, 1);
    for (int i = 0; i < 70; ++i) {
        const FrameTime t = times.Next();
        recorder.BeginFrame(t);
        clock->Set(t);
        played->Tick();
        // After the Tick, so the state values are those of the frame that has just run.
        recorder.EndFrame();
    }
    const std::string path =
        ::testing::TempDir() + "/replay-check-" + std::to_string(::getpid()) + ".cdrec";
    ASSERT_FALSE(recorder.StartFile(path));
    ASSERT_TRUE(recorder.StopFile());

    // Going off at frame 40 is reported as 60: the difference shows only where the recording holds
    // a digest, so the answer can lie after the first frame that differs.
    for (const auto& [divergeAt, after] :
         std::vector<std::pair<int, std::optional<size_t>>>{{0, std::nullopt}, {40, 60}}) {
        SCOPED_TRACE(divergeAt);
        auto loaded = LoadRecording(path, kBuild);
        ASSERT_TRUE(std::holds_alternative<Recording>(loaded));
        auto replayClock = std::make_shared<FrameClock>();
        auto replayed = engineWithCounter(replayClock, divergeAt);
        SessionReplay replay(std::move(std::get<Recording>(loaded)));
        while (replay.Next(*replayed, *replayClock, std::nullopt))
            replayed->Tick();
        EXPECT_EQ(replay.framesPlayed(), 70u);
        EXPECT_EQ(replay.wentAnotherWayAfter(), after);
    }
    std::remove(path.c_str());
}

TEST(SessionReplay, StopsBeforeTheFirstFrameAfterTheTimeAskedFor) {
    Recording recording;
    // Times count from the start, not from the frame before: 10000, 20000, 30000 and 40000
    // microseconds.
    for (int64_t ms : {10, 20, 30, 40})
        recording.frames.push_back({FrameTime{.micros = ms * 1000}, std::nullopt, {}});
    engine::Engine engine;
    FrameClock clock;
    SessionReplay replay(std::move(recording));
    // The limit is included: the frame at 30000 microseconds is played, the one at 40000 makes
    // Next return false. No Tick is needed, as only the count and the clock are checked.
    while (replay.Next(engine, clock, 0.03)) {
    }
    EXPECT_EQ(replay.framesPlayed(), 3u);
    EXPECT_DOUBLE_EQ(clock.Now(), 0.03);
}

}  // namespace
}  // namespace citydrive
