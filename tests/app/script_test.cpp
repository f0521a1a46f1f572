/*
 * Checks the script language from text to outcome. The plain tests call Parse and Compare
 * directly; the fixture tests run whole scripts against an engine. Parse turns text into commands
 * or throws a ScriptError with a line number, then a Runner works through the commands, moves the
 * engine on through the host's step and returns an Outcome. Within a fixture test the engine
 * outlives each script, so prefs, logs, events and the clock carry over and the order of the calls
 * matters.
 */
#include "app/script/Script.h"
#include "app/script/ScriptRunner.h"
#include "engine/app/DeveloperActions.h"

#include "engine/graphics/Camera.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "kit/analytics/EventAnalytics.h"
#include "tests/support/EngineFixture.h"

#include <gmock/gmock.h>

namespace citydrive::script {
namespace {

using ::testing::HasSubstr;

// Indexes below count commands, not text lines: the comment line yields none, so the wait is
// commands[0] and quit is commands[29]. A command inserted in the middle shifts the indexes after
// it.
TEST(ScriptParse, ReadsEveryCommandShape) {
    const auto commands = Parse(R"(# comment line
wait 2.5            # trailing comment
wait-real 1
frames 10
click Canvas/Pause/Resume
press key N
hold key W 2.0
hold axis Vertical 1.0 3.0
touch 960 540
drag 100 500 400 500 0.5
pinch 960 540 200 400 0.5
type Canvas/Profile/Name "Ann Lee"
pause
resume
set-pref COINSEARNED 5000
set-pref sounds 0.5
set-pref PlayerName "Say \"hi\""
delete-pref OrganicUser
expect pref COINSEARNED == 500
expect pref-absent OrganicUser
expect active Canvas/Pause
expect inactive Canvas/Pause
expect text Canvas/HUD/Coins "510"
expect scene GamePlay_ZQ
expect state player.mode == CarDriving
expect log "Reward Received"
expect event "Max_Interstitial_Showing"
expect no-event "Max_Interstitial_Showing"
expect near PlayerCar 10 0 -35 2.0
screenshot shot.png
quit
)");
    ASSERT_EQ(commands.size(), 30u);
    EXPECT_EQ(commands[0].kind, Command::Kind::Wait);
    EXPECT_EQ(commands[0].line, 2);
    EXPECT_DOUBLE_EQ(commands[0].numbers[0], 2.5);
    EXPECT_EQ(commands[10].name, "Canvas/Profile/Name");
    EXPECT_EQ(commands[10].value->text, "Ann Lee");
    EXPECT_EQ(commands[14].value->kind, Literal::Kind::Float);
    EXPECT_EQ(commands[15].value->text, "Say \"hi\"");
    EXPECT_EQ(commands[23].value->kind, Literal::Kind::Word);
    EXPECT_EQ(commands[27].numbers, (std::vector<double>{10, 0, -35, 2.0}));
}

TEST(ScriptParse, MalformedLinesNameTheirLine) {
    struct Case {
        const char* text;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"wait 1\nfly away\n", 2, "unknown command 'fly'"},
        {"wait\n", 1, "missing seconds"},
        {"wait -1\n", 1, "cannot be negative"},
        {"wait soon\n", 1, "must be a number"},
        {"\n\npress key Banana\n", 3, "unknown key 'Banana'"},
        {"press axis Vertical\n", 1, "'press' takes 'key'"},
        {"expect pref COINS ~ 5\n", 1, "unknown operator"},
        {"expect pref COINS == many\n", 1, "an int, a float"},
        {"type A/B \"open\n", 1, "not closed"},
        {"frames 2.5\n", 1, "whole number"},
        {"quit now\n", 1, "unexpected 'now'"},
        {"expect wonders\n", 1, "unknown expectation"},
    };
    for (const Case& c : cases) {
        // ADD_FAILURE stands after Parse because a bad script that is accepted throws nothing and
        // would otherwise pass unnoticed. It doesn't end the loop, so one run reports each row
        // that breaks.
        try {
            Parse(c.text);
            ADD_FAILURE() << "parsed: " << c.text;
        } catch (const ScriptError& e) {
            EXPECT_EQ(e.line, c.line) << c.text;
            EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.text;
        }
    }
}

// Ranges are checked while parsing, before a frame runs. Numbers are held as doubles, and in C++
// converting a double that doesn't fit an integer type is undefined, so 2147483648, one above the
// largest 32-bit int, must be refused before it becomes a count.
TEST(ScriptParse, EveryNumberIsRangeChecked) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The values nan, inf and 1e999, which overflows a double, are refused as not being numbers
    // rather than as out of range. Comparisons with nan are false, so a test for "too small or too
    // large" alone would let it through.
    const Case cases[] = {
        {"frames 2147483648\n", "a frame count must be from 0 to 5184000, not 2147483648"},
        {"frames 1e300\n", "must be from 0 to 5184000"},
        {"wait 86401\n", "seconds must be from 0 to 86400"},
        {"wait nan\n", "must be a number"},
        {"wait inf\n", "must be a number"},
        {"wait 1e999\n", "must be a number"},
        {"hold key W 1e12\n", "seconds must be from 0 to 86400"},
        {"hold axis Vertical 1.5 1\n", "a value must be from -1 to 1"},
        {"axis Vertical -2\n", "a value must be from -1 to 1"},
        {"touch 1e9 0\n", "x must be from -100000 to 100000"},
        {"touch-down 0 -1e6\n", "y must be from -100000 to 100000"},
        {"drag 0 0 0 0 -1\n", "seconds cannot be negative"},
        {"pinch 0 0 -5 10 1\n", "start distance cannot be negative"},
        {"expect near Car 0 0 1e7 1\n", "z must be from -1000000 to 1000000"},
        {"expect event-count \"E\" == 2147483648\n", "a count must be from 0 to 2147483647"},
        {"expect log-count \"E\" >= 1.5\n", "a count must be a whole number"},
        {"set-pref K 3000000000\n", "a saved int must be from -2147483648 to 2147483647"},
    };
    for (const Case& c : cases) {
        try {
            Parse(c.text);
            ADD_FAILURE() << "parsed: " << c.text;
        } catch (const ScriptError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.text;
        }
    }
    // The limits themselves are allowed: 86400 seconds parses here, while 86401 is refused above.
    EXPECT_EQ(Parse("frames 5184000\nwait 86400\n").size(), 2u);
}

TEST(ScriptParse, ReadsHeldInputAndTheFinerChecks) {
    const auto commands = Parse(R"(
key-down W
key-up W
axis Vertical -0.5
touch-down 960 540
touch-move 1000 540
touch-up
expect event "ad_impression" value == 0.03
expect event-count "Max_Interstitial_Showing" == 2
expect no-log "Nos Refilled"
expect log-count "Nos Refilled" >= 1
expect field CarCamera Camera.fieldOfView > 90
expect visible GameplayCanvas/CoinBar
click Coins/Coin#3
load-scene GamePlay_ZQ
)");
    using K = Command::Kind;
    ASSERT_EQ(commands.size(), 14u);
    // Compared by position, so a new script line needs its kind at the same place here. The size
    // is asserted first because the loop runs over commands and would read past this array if
    // there were more of them.
    const K kinds[] = {K::KeyDown,     K::KeyUp,          K::Axis,        K::TouchDown,
                       K::TouchMove,   K::TouchUp,        K::ExpectEvent, K::ExpectEventCount,
                       K::ExpectNoLog, K::ExpectLogCount, K::ExpectField, K::ExpectVisible,
                       K::Click,       K::LoadScene};
    for (size_t i = 0; i < commands.size(); ++i)
        EXPECT_EQ(commands[i].kind, kinds[i]) << commands[i].source;
    EXPECT_EQ(commands[6].detail, "value");
    EXPECT_EQ(commands[6].value->kind, Literal::Kind::Float);
    EXPECT_EQ(commands[7].numbers, std::vector<double>{2});
    EXPECT_EQ(commands[10].name, "CarCamera");
    // Component and field stay together in detail, apart from the object's name. The dot between
    // them is required at parse time, which is why a bare fieldOfView throws below.
    EXPECT_EQ(commands[10].detail, "Camera.fieldOfView");
    EXPECT_EQ(commands[10].op, Op::Gt);
    EXPECT_THAT([] { Parse("expect field Car fieldOfView > 1\n"); },
                ::testing::ThrowsMessage<ScriptError>(HasSubstr("Component.field")));
    EXPECT_THAT([] { Parse("key-down Banana\n"); },
                ::testing::ThrowsMessage<ScriptError>(HasSubstr("unknown key")));
}

TEST(ScriptCompare, NumbersTextAndTolerance) {
    // Makes a literal by parsing a set-pref line, so quoting and the choice of int or float are
    // the parser's own. It returns a copy, taken before the temporary command list is destroyed.
    auto lit = [](const char* text) {
        return Parse(std::string("set-pref K ") + text)[0].value.value();
    };
    EXPECT_TRUE(Compare(lit("5"), Op::Eq, lit("5")));
    // Numbers compare with a tolerance, also between int and float: a gap of 0.00001 counts as
    // equal. Lt has to agree, so 5 < 5.00001 is false; otherwise a pair could be both equal and
    // less.
    EXPECT_TRUE(Compare(lit("5"), Op::Eq, lit("5.00001")));
    EXPECT_FALSE(Compare(lit("5"), Op::Lt, lit("5.00001")));
    EXPECT_TRUE(Compare(lit("0.5"), Op::Ge, lit("0.4999")));
    EXPECT_TRUE(Compare(lit("\"abc\""), Op::Ne, lit("\"abd\"")));
    EXPECT_TRUE(Compare(lit("\"abc\""), Op::Lt, lit("\"abd\"")));
}

class ScriptRunnerTest : public engine::testing::EngineFixture {
  protected:
    // The runner moves time through host.step, here the fixture's StepFrame. Each call makes a new
    // Runner on the same engine. Parse comes before Run, so a malformed script throws ScriptError
    // out of Play instead of returning an Outcome.
    Outcome Play(const std::string& text) {
        Host host;
        host.step = [this] { StepFrame(); };
        Runner runner(*engine, host);
        return runner.Run(Parse(text));
    }
};

TEST_F(ScriptRunnerTest, WaitsFollowTheGameClockAndRealTime) {
    engine->SetTimeScale(0.5f);
    EXPECT_EQ(Play("wait 1\n").exitCode, 0);
    EXPECT_NEAR(engine->time().realtimeSinceStartup, 2.0, 0.02);
    EXPECT_EQ(Play("wait-real 1\nframes 3\n").exitCode, 0);
    // The clock isn't reset between scripts: 2.0 from the first one, 1 real second whatever the
    // time scale, and 3 frames of 1/60 s make 3.05.
    EXPECT_NEAR(engine->time().realtimeSinceStartup, 3.05, 0.02);
}

TEST_F(ScriptRunnerTest, PrefsAndStatesAreCheckedWithTheirTypes) {
    engine->states().Register("player.mode", [] { return std::string("CarDriving"); });
    engine->states().Register("time.scale", [] { return 1.0; });
    const Outcome ok = Play(R"(
set-pref COINSEARNED 510
set-pref sounds 0.5
set-pref PlayerName "Ann"
expect pref COINSEARNED == 510
expect pref sounds < 0.6
expect pref PlayerName == "Ann"
delete-pref PlayerName
expect pref-absent PlayerName
expect state player.mode == CarDriving
expect state time.scale >= 1
)");
    EXPECT_EQ(ok.exitCode, 0) << ok.message;

    struct Case {
        const char* line;
        const char* found;
    };
    // These rows rely on the script above having left COINSEARNED at 510 as an int. Comparing it
    // with the text "510" fails for its type, not its value, and a missing key or state is a
    // failure, not a zero.
    const Case failures[] = {
        {"expect pref COINSEARNED == 500", "found 510"},
        {"expect pref COINSEARNED == \"510\"", "of another type"},
        {"expect pref Missing == 1", "no such key"},
        {"expect pref-absent COINSEARNED", "found one"},
        {"expect state player.mode == Heli", "found CarDriving"},
        {"expect state nothing == 1", "no such state"},
        {"expect scene Menu", "found Untitled"},
        {"expect log \"never said\"", "found none"},
    };
    for (const Case& c : failures) {
        const Outcome o = Play(std::string("wait 0\n") + c.line + "\n");
        EXPECT_EQ(o.exitCode, 1) << c.line;
        EXPECT_THAT(o.message, HasSubstr("line 2")) << c.line;
        EXPECT_THAT(o.message, HasSubstr(c.found)) << c.line;
    }
}

TEST_F(ScriptRunnerTest, ObjectsByPathActiveFlagsAndDistance) {
    engine::GameObject* canvas = Create("Canvas");
    engine::GameObject* pause = Create("Pause", &canvas->transform());
    pause->SetActive(false);
    Create("Car")->transform().SetPosition(engine::Vec3(10, 0, -35));
    // Paths find inactive objects too, or Pause would look the same as a missing one. Car is 1
    // away from z -34, within 1.5; from the origin, as checked below, it is the square root of 100
    // + 1225, about 36.4, well beyond 2.
    EXPECT_EQ(
        Play("expect inactive Canvas/Pause\nexpect active Canvas\nexpect near Car 10 0 -34 1.5\n")
            .exitCode,
        0);
    EXPECT_THAT(Play("expect active Canvas/Pause\n").message, HasSubstr("found it inactive"));
    EXPECT_THAT(Play("expect active Canvas/Missing\n").message, HasSubstr("found nothing"));
    EXPECT_THAT(Play("expect near Car 0 0 0 2\n").message, HasSubstr("m away"));
}

TEST_F(ScriptRunnerTest, KeysAreDownForTheirFrames) {
    struct Watcher : engine::Behaviour {
        int downs = 0, held = 0;
        void Update() override {
            downs += engine().input().GetKeyDown("N");
            held += engine().input().GetKey("W");
        }
    };
    auto* w = Create("W")->AddComponent<Watcher>();
    EXPECT_EQ(Play("press key N\nhold key W 0.5\nframes 2\n").exitCode, 0);
    EXPECT_EQ(w->downs, 1);
    // Half a second at 60 frames a second is 30 frames. The two frames at the end of the script
    // would show a key left down, as 30 + 2 = 32 is outside the tolerance.
    EXPECT_NEAR(w->held, 30, 1);
}

TEST_F(ScriptRunnerTest, ClicksTypesAndReadsTheUiAsAPlayerWould) {
    engine::GameObject* canvas = engine::CreateCanvas(*engine, "Canvas");
    int clicks = 0;
    engine::Button* button =
        engine::CreateButton(canvas->transform(), "Add", "Add", engine::Vec2(-400, 0));
    button->onClick.AddListener([&] { ++clicks; });
    engine::CreateText(canvas->transform(), "Coins", "<b>510</b>", engine::Vec2(0, 300),
                       engine::Vec2(300, 60));
    engine::InputField* name =
        engine::CreateInputField(canvas->transform(), "Name", engine::Vec2(400, 0));
    engine::CreateButton(canvas->transform(), "Hidden", "Hidden", engine::Vec2(0, -300))
        ->gameObject()
        .SetActive(false);
    const Outcome ok = Play(R"(
click Canvas/Add
click Canvas/Add
type Canvas/Name "Ann Lee"
expect text Canvas/Coins "510"
expect text Canvas/Coins "<b>510</b>"
touch 100 100
drag 100 500 400 500 0.5
pinch 960 540 200 400 0.5
)");
    EXPECT_EQ(ok.exitCode, 0) << ok.message;
    // The touch, drag and pinch after the two clicks must not press Add as well.
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(name->text(), "Ann Lee");
    EXPECT_THAT(Play("click Canvas/Hidden\n").message, HasSubstr("line 1"));
    EXPECT_THAT(Play("click Canvas/Nothing\n").message, HasSubstr("Canvas/Nothing"));
    EXPECT_THAT(Play("expect text Canvas/Coins \"511\"\n").message,
                HasSubstr("found \"<b>510</b>\""));
}

TEST_F(ScriptRunnerTest, DeveloperActionsRunByNameAndAnUnknownOneSaysWhatThereIs) {
    auto* actions = Create("Tools")->AddComponent<engine::DeveloperActions>();
    int stops = 0;
    actions->Add("PauseClock", "Clock stop", [&] { ++stops; });
    EXPECT_EQ(Play("dev PauseClock\ndev PauseClock\n").exitCode, 0);
    EXPECT_EQ(stops, 2);
    // Actions are registered on the engine by components, so an unknown name shows up when the
    // script runs, and the message lists the names there are. A dev line with no name is already
    // refused by Parse.
    const Outcome unknown = Play("dev Teleport\n");
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_THAT(unknown.message, HasSubstr("no developer action Teleport"));
    EXPECT_THAT(unknown.message, HasSubstr("PauseClock"));
    EXPECT_THROW(Parse("dev\n"), ScriptError);

    // Pressed in the developer overlay, the action arrives as input and runs next frame.
    engine->input().RequestDeveloperAction("PauseClock");
    EXPECT_EQ(stops, 2);
    StepFrame();
    EXPECT_EQ(stops, 3);
    // The second frame shows that the request is used up: if it stayed queued, stops would reach
    // 4.
    StepFrame();
    EXPECT_EQ(stops, 3);
}

TEST_F(ScriptRunnerTest, AnalyticsEventsAreCheckedByName) {
    kit::analytics::EventAnalytics::Of(*engine).LogEvent("Max_Interstitial_Showing");
    EXPECT_EQ(
        Play("expect event \"Max_Interstitial_Showing\"\nexpect no-event \"Other\"\n").exitCode, 0);
    EXPECT_THAT(Play("expect no-event \"Max_Interstitial_Showing\"\n").message,
                HasSubstr("found 1"));
    EXPECT_THAT(Play("expect event \"Other\"\n").message, HasSubstr("found none"));
}

// At a stopped clock (pause panels and the like) game-time commands count real time, so they
// end; --max-seconds holds whatever the clock does; a command that never ends is a failure.
TEST_F(ScriptRunnerTest, AStoppedClockHoldsNoCommandForever) {
    engine->SetTimeScale(0.0f);
    const Outcome o = Play(
        "wait 1\nhold key W 0.5\nhold axis Vertical 1 0.5\ndrag 100 500 400 500 0.5\n"
        "pinch 960 540 200 400 0.5\n");
    EXPECT_EQ(o.exitCode, 0) << o.message;
    // The five durations add up in real time: 1 + 0.5 + 0.5 + 0.5 + 0.5 = 3.0. The slack of 0.15
    // is nine frames of 1/60 s.
    EXPECT_NEAR(engine->time().realtimeSinceStartup, 3.0, 0.15);
    EXPECT_EQ(engine->time().time, 0.0);
    EXPECT_TRUE(engine::log::Contains("the game clock stands still"));

    Host host;
    host.step = [this] { StepFrame(); };
    Runner limited(*engine, host);
    limited.SetMaxSeconds(5.0);
    // Reaching the limit is a normal end: exit code 0, with the scene check after the wait not
    // run, as it would fail. The limit is held against real time since the engine started, not
    // since this script began: the clock already stood near 3 and ends near 5, not 8.
    EXPECT_EQ(limited.Run(Parse("wait 86400\nexpect scene Nowhere\n")).exitCode, 0);
    EXPECT_NEAR(engine->time().realtimeSinceStartup, 5.0, 0.05);

    // A wait that crawls at a tiny time scale trips the watchdog (its limit shortened here by
    // a frame clock that runs an hour a frame).
    engine->SetTimeScale(1e-9f);
    Host slow;
    // Moves the clock itself instead of calling StepFrame, so 24 hours pass in about 24 frames.
    // The scale is tiny but not zero, so the wait still counts game time: a frame adds at most
    // 0.0000036 game seconds, and reaching 10 would take millions of frames.
    slow.step = [this] {
        clock->Advance(3600.0);
        engine->Tick();
    };
    Runner watched(*engine, slow);
    const Outcome hung = watched.Run(Parse("wait 10\nexpect scene Nowhere\n"));
    EXPECT_EQ(hung.exitCode, 1);
    EXPECT_THAT(hung.message, HasSubstr("line 1"));
    EXPECT_THAT(hung.message, HasSubstr("still running after 24 hours"));
}

TEST_F(ScriptRunnerTest, HeldInputStaysWhileChecksRun) {
    struct Watcher : engine::Behaviour {
        int held = 0, downs = 0, touches = 0;
        float vertical = 0.0f;
        engine::Vec2 touchAt{0.0f};
        void Update() override {
            held += engine().input().GetKey("W");
            downs += engine().input().GetKeyDown("W");
            vertical = engine().input().GetAxisRaw("Vertical");
            touches = engine().input().touchCount();
            if (touches > 0)
                touchAt = engine().input().GetTouch(0).position;
        }
    };
    auto* w = Create("W")->AddComponent<Watcher>();
    engine->states().Register("held", [w] { return int64_t(w->held); });
    engine->states().Register("touches", [w] { return int64_t(w->touches); });
    // Checks and held-input commands use up no frames, so the counts are exact: 10 frames, then 2
    // more with W still down make 12, and the 3 after key-up add nothing. A check that stepped a
    // frame would push held past its expected value.
    const Outcome o = Play(R"(
key-down W
axis Vertical 0.5
touch-down 960 540
frames 10
expect state held == 10
expect state touches == 1
touch-move 0 0
frames 2
key-up W
axis Vertical 0
touch-up
frames 3
expect state held == 12
expect state touches == 0
)");
    EXPECT_EQ(o.exitCode, 0) << o.message;
    EXPECT_EQ(w->downs, 1);
    EXPECT_FLOAT_EQ(w->vertical, 0.0f);
    // Parse accepts a touch-up on its own, so this fails at run time; the script above has already
    // lifted its finger.
    EXPECT_THAT(Play("touch-up\n").message, HasSubstr("needs a finger down first"));
}

TEST_F(ScriptRunnerTest, EventParametersAndCountsAndLogCounts) {
    auto& analytics = kit::analytics::EventAnalytics::Of(*engine);
    analytics.LogEvent("ad_impression", {{"value", 0.01}, {"network", "A"}});
    analytics.LogEvent("ad_impression", {{"value", 0.03}, {"network", "B"}, {"count", 2}});
    engine::log::Info("Nos Refilled");
    engine::log::Info("Nos Refilled again");
    // Log checks match part of a message, so "Nos Refilled" also counts "Nos Refilled again",
    // which gives 2. Zero is a valid count for an event that was never logged.
    const Outcome ok = Play(R"(
expect event "ad_impression" value == 0.03
expect event "ad_impression" network == "B"
expect event "ad_impression" count >= 2
expect event-count "ad_impression" == 2
expect event-count "never" == 0
expect log-count "Nos Refilled" == 2
expect no-log "Nos Emptied"
)");
    EXPECT_EQ(ok.exitCode, 0) << ok.message;
    struct Case {
        const char* line;
        const char* found;
    };
    // The first row fails although an earlier event did carry 0.01: parameters are read from the
    // latest event of that name, which has 0.03. An unknown parameter lists the names on that same
    // event, count included.
    const Case failures[] = {
        {"expect event \"ad_impression\" value == 0.01", "found 0.03"},
        {"expect event \"ad_impression\" revenue > 0", "found only: value, network, count"},
        {"expect event \"never\" value == 1", "found none"},
        {"expect event-count \"ad_impression\" < 2", "found 2"},
        {"expect log-count \"Nos Refilled\" == 1", "found 2"},
        {"expect no-log \"Nos Refilled\"", "found 2"},
    };
    for (const Case& c : failures) {
        const Outcome o = Play(std::string(c.line) + "\n");
        EXPECT_EQ(o.exitCode, 1) << c.line;
        EXPECT_THAT(o.message, HasSubstr(c.found)) << c.line;
    }
}

TEST_F(ScriptRunnerTest, DeclaredFieldsVisibilityAndTheNthOfAName) {
    auto* camera = Create("CarCamera")->AddComponent<engine::Camera>();
    camera->fieldOfView = 95.0f;
    camera->transform().SetPosition(engine::Vec3(1, 2, 3));
    engine::GameObject* coins = Create("Coins");
    // Each coin's x is its creation number, so its position tells which one a path picked: Coin#3
    // must be at x 3. Numbering starts at 1 among the children of that name.
    for (int i = 1; i <= 3; ++i)
        Create("Coin", &coins->transform())->transform().SetPosition(engine::Vec3(i, 0, 0));
    engine::GameObject* canvas = engine::CreateCanvas(*engine, "Canvas");
    engine::CreateText(canvas->transform(), "CoinBar", "510", engine::Vec2(0, 300),
                       engine::Vec2(300, 60));
    engine::CreateText(canvas->transform(), "Under", "x", engine::Vec2(0, 0),
                       engine::Vec2(300, 60));
    // Made after Under at the same centre, so it lies on top, and its 400 by 100 covers all of
    // Under's 300 by 60.
    engine::CreateText(canvas->transform(), "Over", "cover", engine::Vec2(0, 0),
                       engine::Vec2(400, 100));
    engine::Text* faded = engine::CreateText(canvas->transform(), "Faded", "y",
                                             engine::Vec2(0, -300), engine::Vec2(300, 60));
    faded->color.a = 0.0f;
    StepFrame();
    const Outcome ok = Play(R"(
expect field CarCamera Camera.fieldOfView > 90
expect field CarCamera Transform.position.y == 2
expect field Canvas/CoinBar Text.text == "510"
expect field Canvas/CoinBar Text.color.a == 1
expect field Canvas/CoinBar Graphic.raycastTarget == true
expect near Coins/Coin#3 3 0 0 0.01
expect near Coins/Coin#2 2 0 0 0.01
expect visible Canvas/CoinBar
expect visible Canvas/Over
)");
    EXPECT_EQ(ok.exitCode, 0) << ok.message;
    struct Case {
        const char* line;
        const char* found;
    };
    // Component, field and part of a field each fail with their own message. Coin#4 is expected to
    // be inactive and still fails, because an object that isn't there doesn't count as inactive.
    const Case failures[] = {
        {"expect field CarCamera Camera.fieldOfView < 60", "found 95"},
        {"expect field CarCamera Camera.zoom > 1",
         "declares no field 'zoom' (it has: enabled, "
         "fieldOfView"},
        {"expect field CarCamera Rigidbody.drag == 0", "has no Rigidbody component"},
        {"expect field CarCamera Transform.position.w == 0", "has no part 'w'"},
        {"expect inactive Coins/Coin#4", "found nothing there"},
        {"expect visible Canvas/Under", "is hidden under Canvas/Over"},
        {"expect visible Canvas/Faded", "draws nothing"},
    };
    for (const Case& c : failures) {
        const Outcome o = Play(std::string(c.line) + "\n");
        EXPECT_EQ(o.exitCode, 1) << c.line;
        EXPECT_THAT(o.message, HasSubstr(c.found)) << c.line;
    }
}

// The scene check would give exit code 1 if it ran, so code 0 shows that quit ended the script
// first.
TEST_F(ScriptRunnerTest, QuitStopsTheRest) {
    const Outcome o = Play("quit\nexpect scene Nowhere\n");
    EXPECT_TRUE(o.quit);
    EXPECT_EQ(o.exitCode, 0);
}

}  // namespace
}  // namespace citydrive::script
