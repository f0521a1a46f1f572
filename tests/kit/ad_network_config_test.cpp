/*
 * Checks how ad settings are read from JSON and what is left when they cannot be. FromJson takes
 * parsed JSON, Load takes a path, and Unit answers for one unit by laying its own fields over the
 * file's defaults. A file that is missing, malformed or holds a bad value yields a config with no
 * fill and a log entry naming the fault, while an unknown key costs only a warning. The tests
 * therefore read the captured log as well as the config, and clear it just before loading.
 */
#include "kit/ads/AdNetworkConfig.h"
#include "kit/common/SettingsFile.h"

#include "engine/log/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include "tests/support/TempFile.h"

#include <unistd.h>
#include <filesystem>
#include <fstream>

namespace engine::testing {
namespace ads = ::kit::ads;
namespace services = ::kit::services;
namespace {

using ads::AdNetworkConfig;
using services::CallbackThread;

// A settings file for one test, removed afterwards.
struct TempFile : engine::testing::TempFile {
    // The prefix is fixed here so each test gives only a file name and its text.
    TempFile(const std::string& name, const std::string& text)
        : engine::testing::TempFile("citydrive-kit-ads", name, text) {}
};

TEST(AdNetworkConfigTest, UnitsInheritTheFileDefaultsAndOverrideTheirOwnFields) {
    const auto config = AdNetworkConfig::FromJson(nlohmann::json::parse(R"({
        "seed": 42,
        "defaults": { "latency": 3, "network": "Net", "callbacks": "main" },
        "units": { "a": { "fill": 0.25, "reward": false } }
    })"));
    EXPECT_EQ(config.seed, 42u);
    const ads::AdUnitConfig& a = config.Unit("a");
    EXPECT_DOUBLE_EQ(a.fill, 0.25);
    EXPECT_FALSE(a.reward);
    EXPECT_DOUBLE_EQ(a.latency, 3.0);
    EXPECT_EQ(a.network, "Net");
    EXPECT_EQ(a.callbacks, CallbackThread::Main);
    // A unit that is not listed still gets the file's defaults; fields those leave out, such as
    // fill here, keep the values built into AdUnitConfig.
    const ads::AdUnitConfig& other = config.Unit("not listed");
    EXPECT_DOUBLE_EQ(other.fill, ads::AdUnitConfig{}.fill);
    EXPECT_DOUBLE_EQ(other.latency, 3.0);
}

// The name serves as both the file name and the test name; line is the 1-based line the log must
// give.
struct MalformedCase {
    const char* name;
    const char* text;
    int line;
    const char* fragment;
};

class MalformedAdsConfigTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedAdsConfigTest, IsLoggedWithFileAndLineAndRunsWithNoFill) {
    const MalformedCase c = GetParam();
    const TempFile file(std::string(c.name) + ".json", c.text);
    const auto& path = file.path;
    log::ClearCaptured();
    const AdNetworkConfig config = AdNetworkConfig::Load(path);
    EXPECT_DOUBLE_EQ(config.Unit("anything").fill, 0.0);
    // One fault discards the whole file: the UnknownThread case lists a valid unit \"a\", yet no
    // units remain.
    EXPECT_TRUE(config.units.empty());
    // Either wording passes, since bad syntax and bad values need not be reported in the same
    // form; the path and line must be there in both.
    EXPECT_TRUE(log::Contains(path.string() + ", line " + std::to_string(c.line)) ||
                log::Contains(path.string() + " is malformed at line " + std::to_string(c.line)))
        << "expected the file and line " << c.line;
    EXPECT_TRUE(log::Contains(c.fragment));
    EXPECT_TRUE(log::Contains("no fill"));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, MalformedAdsConfigTest,
    ::testing::Values(
        MalformedCase{"Syntax",
                      "{\n  \"seed\": 3,\n  \"defaults\": {\n    \"fill\": 0.5,,\n  }\n}\n", 4,
                      "parse_error"},
        MalformedCase{"Truncated", "{\n  \"units\": {\n    \"a\": { \"fill\": 1\n", 4,
                      "parse_error"},
        MalformedCase{"WrongType",
                      "{\n  \"units\": {\n    \"a\": {\n      \"latency\": 1,\n      \"fill\": "
                      "\"high\"\n    }\n  }\n}\n",
                      5, "\"fill\" must be a number"},
        MalformedCase{"OutOfRange", "{\n  \"defaults\": {\n    \"displayFailure\": 2\n  }\n}\n", 3,
                      "between 0 and 1"},
        MalformedCase{
            "UnknownThread",
            "{\n  \"seed\": 1,\n  \"units\": { \"a\": {} },\n  \"initCallbacks\": \"gpu\"\n}\n", 4,
            "\"main\" or \"worker\""}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

TEST(AdNetworkConfigTest, AMissingFileRunsWithNoFill) {
    log::ClearCaptured();
    const auto config = AdNetworkConfig::Load("/nonexistent/ads.json");
    // Load returns a usable config here instead of throwing, with the default fill at 0 so that
    // units inheriting it do not fill either.
    EXPECT_DOUBLE_EQ(config.defaults.fill, 0.0);
    EXPECT_TRUE(log::Contains("/nonexistent/ads.json could not be read"));
}

TEST(AdNetworkConfigTest, AnUnknownKeyIsWarnedAboutWithItsLineAndTheRestIsUsed) {
    const TempFile file("unknown.json", "{\n  \"units\": {\n    \"a\": { \"fil\": 0.1 }\n  }\n}\n");
    const auto& path = file.path;
    log::ClearCaptured();
    const auto config = AdNetworkConfig::Load(path);
    // Unlike a bad value, the misspelled key does not cost the file: unit \"a\" is kept and its
    // fill falls back to the built-in value.
    EXPECT_EQ(config.units.count("a"), 1u);
    EXPECT_DOUBLE_EQ(config.Unit("a").fill, ads::AdUnitConfig{}.fill);
    EXPECT_TRUE(log::Contains(path.string() + ", line 3: unknown setting \"fil\""));
}

TEST(AdNetworkConfigTest, TheShippedExampleLoadsWithoutComplaint) {
    const auto example =
        std::filesystem::path(CITYDRIVE_SOURCE_DIR) / "kit/ads/ads_config.example.json";
    log::ClearCaptured();
    const auto config = AdNetworkConfig::Load(example);
    EXPECT_EQ(config.seed, 7u);
    EXPECT_EQ(config.Unit("sim-rewarded").callbacks, CallbackThread::Main);
    // Anything above or below Info fails, so a setting in the example that the loader warns about
    // is caught here, with its text shown.
    for (const log::Line& line : log::Captured())
        EXPECT_EQ(line.level, log::Level::Info) << line.text;
}

// The line is 1 plus the newlines before the offset: in \"a\\nb\\nc\" offset 4 has two before it
// and gives 3. An offset past the end counts the whole text, so 99 in \"a\\n\" gives 2.
TEST(SettingsFileTest, LineOfOffsetCountsNewlines) {
    EXPECT_EQ(services::LineOfOffset("abc", 0), 1);
    EXPECT_EQ(services::LineOfOffset("a\nb\nc", 2), 2);
    EXPECT_EQ(services::LineOfOffset("a\nb\nc", 4), 3);
    EXPECT_EQ(services::LineOfOffset("a\n", 99), 2);
}

}  // namespace
}  // namespace engine::testing
