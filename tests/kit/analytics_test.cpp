/*
 * Runs the event, game analytics and attribution services of one engine and looks at what reaches
 * the sink they share. The sink keeps events in memory and, once a directory is opened, also
 * writes them to a file, and one test compares the two. Attribution answers later through
 * callbacks, so those tests start it, let engine time pass with RunFor and then look at the
 * answers collected.
 */
#include "kit/analytics/AnalyticsLogReader.h"
#include "kit/analytics/AnalyticsServices.h"
#include "tests/support/EngineFixture.h"

#include <gmock/gmock.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace engine::testing {
namespace {

using namespace kit::analytics;
using ::testing::ElementsAre;

// A component with no behaviour of its own; its handle stands for the owner of callbacks, which
// can be destroyed before they are due.
class Listener : public Behaviour {};

// Clears what an earlier run left but does not create the directory: OpenFile has to do that. The
// process id keeps parallel runs apart.
std::filesystem::path FreshDir(const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("citydrive-kit-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    return dir;
}

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class AnalyticsTest : public EngineFixture {
  protected:
    AnalyticsServices& services() { return AnalyticsServices::Of(*engine); }
    AnalyticsSink& sink() { return services().sink(); }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const AnalyticsEvent& e : sink().Events())
            names.push_back(e.name);
        return names;
    }
};

TEST_F(AnalyticsTest, EveryServiceWritesItsEventsAsJsonLinesAndToTheRecorder) {
    const auto dir = FreshDir("sink");
    ASSERT_TRUE(sink().OpenFile(dir));
    // Moves the clock on, so that the first event has a time other than zero to check.
    StepFrame(2.0);
    services().events().LogEvent(
        "ad_impression",
        {{"ad_platform", "Mediator"}, {"ad_source", "Net"}, {"value", 0.01}, {"currency", "USD"}});
    services().events().LogEvent("USER_CountryNext");
    // Game analytics drops what comes before this call. The call adds no event itself: two logged
    // events, one ad event and one impression make the 4 expected below.
    services().gameAnalytics().Initialize();
    services().gameAnalytics().NewAdEvent(AdAction::Request, AdType::Interstitial, "Mediator",
                                          "Default");
    ImpressionRecord impression;
    impression.adPlatform = "Net";
    impression.mediationPlatform = "Mediator";
    impression.adUnitId = "unit";
    impression.adType = 3;
    impression.ecpm = 2.5;
    services().attribution().TrackAdImpression(impression);

    // The sink still has the file open here, so the records must reach the file as they are made,
    // not only on closing.
    const AnalyticsLog log = ReadAnalyticsLog(dir / "analytics.jsonl");
    ASSERT_TRUE(log.readable);
    EXPECT_FALSE(log.cutLastLine);
    EXPECT_TRUE(log.badLines.empty());
    ASSERT_EQ(log.events.size(), 4u);
    const std::vector<AnalyticsEvent> recorded = sink().Events();
    ASSERT_EQ(recorded.size(), 4u);
    for (size_t i = 0; i < recorded.size(); ++i)
        EXPECT_EQ(log.events[i].ToJson(), recorded[i].ToJson()) << "line " << i + 1;

    const AnalyticsEvent& first = log.events[0];
    EXPECT_DOUBLE_EQ(first.time, 2.0);
    EXPECT_EQ(first.service, "event-analytics");
    EXPECT_EQ(first.kind, "event");
    std::vector<std::string> order;
    for (auto it = first.fields.begin(); it != first.fields.end(); ++it)
        order.push_back(it.key());
    // Sorted keys would put currency before value, so this order tells the two apart.
    EXPECT_THAT(order, ElementsAre("ad_platform", "ad_source", "value", "currency"))
        << "parameters keep the order they were given in";
    EXPECT_DOUBLE_EQ(first.fields["value"].get<double>(), 0.01);
    EXPECT_EQ(log.events[3].service, "attribution");
    EXPECT_DOUBLE_EQ(log.events[3].fields["ecpm"].get<double>(), 2.5);

    EXPECT_TRUE(sink().HasEvent("USER_CountryNext"));
    // The name is the action, type, SDK name and placement joined with colons.
    EXPECT_EQ(sink().CountOf("Request:Interstitial:Mediator:Default"), 1u);
    EXPECT_FALSE(sink().HasEvent("never sent"));
    EXPECT_EQ(sink().ToJson().size(), 4u);
    std::filesystem::remove_all(dir);
}

TEST_F(AnalyticsTest, EventsAreDroppedWhenTheServiceIsNotTakingThem) {
    GameAnalytics& ga = services().gameAnalytics();
    ga.NewDesignEvent("Screens:Menu:Main");  // before initialisation
    EXPECT_TRUE(log::Contains("before initialisation is dropped"));
    services().events().SetAnalyticsCollectionEnabled(false);
    services().events().LogEvent("while_off");
    services().events().SetAnalyticsCollectionEnabled(true);
    services().events().LogEvent("");
    services().events().LogEvent("while_on", "p", 1.5);
    // Three are dropped: the design event before Initialize, the one sent while collection was off
    // and the one with an empty name.
    EXPECT_THAT(Names(), ElementsAre("while_on"));
}

// One call with the single event it must record: the joined name and the complete set of fields,
// so a missing or an extra field fails.
struct GameEventCase {
    std::function<void(GameAnalytics&)> send;
    std::string name;
    nlohmann::ordered_json fields;
};

TEST_F(AnalyticsTest, GameAnalyticsEventsCarryTheirFieldsAndANameScriptsCanExpect) {
    const std::vector<GameEventCase> cases = {
        {[](GameAnalytics& ga) {
             ga.NewAdEvent(AdAction::RewardReceived, AdType::RewardedVideo, "BannerNet",
                           "Get_500_Coins");
         },
         "RewardReceived:RewardedVideo:BannerNet:Get_500_Coins",
         {{"action", "RewardReceived"},
          {"adType", "RewardedVideo"},
          {"adSdkName", "BannerNet"},
          {"adPlacement", "Get_500_Coins"}}},
        {[](GameAnalytics& ga) {
             ga.NewProgressionEvent(ProgressionStatus::Start, "missionmode", "3");
         },
         "Start:missionmode:3",
         {{"status", "Start"}, {"progression01", "missionmode"}, {"progression02", "3"}}},
        {[](GameAnalytics& ga) {
             // The score goes into the fields but not the name. In the case above, the third part
             // was not given, and it is left out of both.
             ga.NewProgressionEvent(ProgressionStatus::Complete, "free", "1", "a", 70);
         },
         "Complete:free:1:a",
         {{"status", "Complete"},
          {"progression01", "free"},
          {"progression02", "1"},
          {"progression03", "a"},
          {"score", 70}}},
        {[](GameAnalytics& ga) { ga.NewDesignEvent("Player_Enter_In_Second_City"); },
         "Player_Enter_In_Second_City",
         {{"eventId", "Player_Enter_In_Second_City"}}},
        {[](GameAnalytics& ga) { ga.NewDesignEvent("Coins", 2.5); },
         "Coins",
         {{"eventId", "Coins"}, {"value", 2.5}}},
        {[](GameAnalytics& ga) {
             // The two spaces must come through unchanged.
             ga.NewErrorEvent(ErrorSeverity::Error, "Exception at  Heli boom");
         },
         "Error:Exception at  Heli boom",
         {{"severity", "Error"}, {"message", "Exception at  Heli boom"}}},
    };
    services().gameAnalytics().Initialize();
    for (const GameEventCase& c : cases) {
        // Starts each case from an empty recorder, so the one event found belongs to this call.
        sink().ClearRecorded();
        c.send(services().gameAnalytics());
        const auto events = sink().Events();
        ASSERT_EQ(events.size(), 1u) << c.name;
        EXPECT_EQ(events[0].service, "game-analytics");
        EXPECT_EQ(events[0].name, c.name);
        EXPECT_EQ(events[0].fields, c.fields) << c.name;
    }
    sink().ClearRecorded();
    services().gameAnalytics().NewProgressionEvent(ProgressionStatus::Fail, "");
    EXPECT_TRUE(sink().Events().empty()) << "a progression needs its first part";
}

// ---- Attribution ----------------------------------------------------------------------------

class AttributionTest : public AnalyticsTest {
  protected:
    void SetUp() override {
        AttributionSettings settings;
        settings.attribution = {{"channel_name", "Organic"}, {"campaign", "none"}};
        // With 0.5 and 1.0, initialisation has answered by 0.6 seconds and the attribution by 1.6,
        // the two moments at which the first test looks. Tests that expect an answer to stay away
        // run for 3.0, well past both.
        settings.initLatency = 0.5;
        settings.attributionLatency = 1.0;
        attribution().Configure(settings);
    }
    Attribution& attribution() { return services().attribution(); }

    // The key arrives as a setting; tests build one that looks like the real thing.
    static std::string TestKey() { return std::string("0123456789") + "abcdef"; }

    // Collects what the callbacks deliver. They hold it by reference, so it has to outlive every
    // RunFor that can still call them.
    struct Answers {
        std::vector<int> initCodes;
        std::vector<std::pair<int, nlohmann::json>> attributions;
        std::vector<std::thread::id> threads;
    };
    // Leaving out the owner ties the callbacks to no object, and they still run.
    AttributionConfig Config(Answers& answers, Handle owner = {}) {
        AttributionConfig config;
        config.logEnabled = true;
        config.owner = owner;
        config.onInitCompleted = [&answers](int code) {
            answers.initCodes.push_back(code);
            answers.threads.push_back(std::this_thread::get_id());
        };
        config.onAttribution = [&answers](int error, const nlohmann::json& data) {
            answers.attributions.emplace_back(error, data);
            answers.threads.push_back(std::this_thread::get_id());
        };
        return config;
    }
};

TEST_F(AttributionTest, InitialisesThenReportsTheAttributionOnTheMainThread) {
    Answers answers;
    attribution().PreInitialize(TestKey());
    attribution().Initialize(TestKey(), Config(answers), {true});
    EXPECT_TRUE(attribution().GetAttribution().empty());
    RunFor(0.6);
    EXPECT_THAT(answers.initCodes, ElementsAre(0));
    EXPECT_TRUE(attribution().IsInitialized());
    EXPECT_TRUE(answers.attributions.empty());
    RunFor(1.0);
    ASSERT_EQ(answers.attributions.size(), 1u);
    EXPECT_EQ(answers.attributions[0].first, 0);
    EXPECT_EQ(answers.attributions[0].second["channel_name"], "Organic");
    EXPECT_EQ(attribution().GetAttribution()["channel_name"], "Organic");
    // Both callbacks noted their thread, and each must match the test's own, the one that steps
    // the engine.
    for (std::thread::id id : answers.threads)
        EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(AttributionTest, TheAppKeyNeverAppearsInTheClear) {
    const auto dir = FreshDir("secret");
    sink().OpenFile(dir);
    // Starts the capture afresh before the key is first used. Config turns the service's logging
    // on, so that what it logs is searched too.
    log::ClearCaptured();
    Answers good, bad;
    attribution().PreInitialize(TestKey());
    attribution().Initialize(TestKey(), Config(good));
    RunFor(2.0);
    services().events().LogEvent("after_init");

    // The key has 16 characters: 12 become stars and the last 4 stay.
    EXPECT_TRUE(log::Contains("************cdef")) << "the key is named by its last characters";
    for (const log::Line& line : log::Captured())
        EXPECT_EQ(line.text.find(TestKey()), std::string::npos) << line.text;
    EXPECT_EQ(ReadAll(dir / "analytics.jsonl").find(TestKey()), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST_F(AttributionTest, AMalformedOrMismatchedKeyFailsInitialisation) {
    const std::string malformed = "0123456789ABCDEF";  // upper case
    EXPECT_FALSE(Attribution::IsWellFormedAppKey(malformed));
    // Right characters but only four of them: the length counts as well as the case.
    EXPECT_FALSE(Attribution::IsWellFormedAppKey("0123"));
    EXPECT_TRUE(Attribution::IsWellFormedAppKey(TestKey()));
    log::ClearCaptured();
    Answers answers;
    attribution().Initialize(malformed, Config(answers));
    RunFor(3.0);
    EXPECT_THAT(answers.initCodes, ElementsAre(AttributionCode::InvalidAppKey));
    EXPECT_TRUE(answers.attributions.empty());
    EXPECT_FALSE(attribution().IsInitialized());
    EXPECT_FALSE(log::Contains(malformed));

    // Sixteen lowercase hex digits, so it passes the format check and only the difference from the
    // PreInitialize key can fail it.
    const std::string other = std::string("fedcba9876") + "543210";
    attribution().PreInitialize(TestKey());
    attribution().Initialize(other, Config(answers));
    RunFor(3.0);
    // The same Answers collects both attempts, so the first code is still in the list.
    EXPECT_THAT(answers.initCodes,
                ElementsAre(AttributionCode::InvalidAppKey, AttributionCode::KeyMismatch));
    EXPECT_FALSE(log::Contains(other));
}

TEST_F(AttributionTest, CallbacksOfADestroyedOwnerNeverRun) {
    auto* owner = Create("Splash")->AddComponent<Listener>();
    Answers answers;
    attribution().PreInitialize(TestKey());
    attribution().Initialize(TestKey(), Config(answers, owner->handle()));
    // The owner goes before the first answer is due at 0.5 seconds. Only the delivery is stopped;
    // the service goes on and stores the attribution.
    engine->Destroy(&owner->gameObject());
    RunFor(3.0);
    EXPECT_TRUE(answers.initCodes.empty());
    EXPECT_TRUE(answers.attributions.empty());
    EXPECT_EQ(attribution().GetAttribution()["channel_name"], "Organic")
        << "the service still has its answer for whoever asks later";
}

}  // namespace
}  // namespace engine::testing
