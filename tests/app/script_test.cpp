#include "app/script/Script.h"
#include "app/script/ScriptRunner.h"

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
        try {
            Parse(c.text);
            ADD_FAILURE() << "parsed: " << c.text;
        } catch (const ScriptError& e) {
            EXPECT_EQ(e.line, c.line) << c.text;
            EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.text;
        }
    }
}

TEST(ScriptCompare, NumbersTextAndTolerance) {
    auto lit = [](const char* text) {
        return Parse(std::string("set-pref K ") + text)[0].value.value();
    };
    EXPECT_TRUE(Compare(lit("5"), Op::Eq, lit("5")));
    EXPECT_TRUE(Compare(lit("5"), Op::Eq, lit("5.00001")));
    EXPECT_FALSE(Compare(lit("5"), Op::Lt, lit("5.00001")));
    EXPECT_TRUE(Compare(lit("0.5"), Op::Ge, lit("0.4999")));
    EXPECT_TRUE(Compare(lit("\"abc\""), Op::Ne, lit("\"abd\"")));
    EXPECT_TRUE(Compare(lit("\"abc\""), Op::Lt, lit("\"abd\"")));
}

class ScriptRunnerTest : public engine::testing::EngineFixture {
  protected:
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
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(name->text(), "Ann Lee");
    EXPECT_THAT(Play("click Canvas/Hidden\n").message, HasSubstr("line 1"));
    EXPECT_THAT(Play("click Canvas/Nothing\n").message, HasSubstr("Canvas/Nothing"));
    EXPECT_THAT(Play("expect text Canvas/Coins \"511\"\n").message,
                HasSubstr("found \"<b>510</b>\""));
}

TEST_F(ScriptRunnerTest, AnalyticsEventsAreCheckedByName) {
    kit::analytics::EventAnalytics::Of(*engine).LogEvent("Max_Interstitial_Showing");
    EXPECT_EQ(
        Play("expect event \"Max_Interstitial_Showing\"\nexpect no-event \"Other\"\n").exitCode, 0);
    EXPECT_THAT(Play("expect no-event \"Max_Interstitial_Showing\"\n").message,
                HasSubstr("found 1"));
    EXPECT_THAT(Play("expect event \"Other\"\n").message, HasSubstr("found none"));
}

TEST_F(ScriptRunnerTest, QuitStopsTheRest) {
    const Outcome o = Play("quit\nexpect scene Nowhere\n");
    EXPECT_TRUE(o.quit);
    EXPECT_EQ(o.exitCode, 0);
}

}  // namespace
}  // namespace citydrive::script
