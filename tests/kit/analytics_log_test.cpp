/*
 * Checks that an analytics log survives damage and sudden death. Some tests write a file by hand,
 * others let a sink write it, and the last one kills a forked writer; the reader or the sink's
 * memory then shows what was kept. The fixture ties the two sides together: a sink is given the
 * directory, the reader the one file in it, and both are removed after the test.
 */
#include "kit/analytics/AnalyticsLogReader.h"
#include "kit/analytics/AnalyticsSink.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>

namespace engine::testing {
namespace {

using namespace kit::analytics;

class AnalyticsLogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("citydrive-kit-log-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        file = dir / "analytics.jsonl";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // bytes are there for the reader, and binary mode keeps each newline a single byte.
    void Write(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    static std::string Line(const std::string& name) {
        return AnalyticsEvent{1.0, "event-analytics", "event", name,
                              nlohmann::ordered_json::object()}
                   .ToJson()
                   .dump() +
               "\n";
    }

    std::filesystem::path dir, file;
};

TEST_F(AnalyticsLogTest, TheReaderSkipsACutLastLineAndReportsRealDamage) {
    const std::string cut = Line("c").substr(0, 20);
    Write(Line("a") + Line("b") + cut);
    AnalyticsLog log = ReadAnalyticsLog(file);
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[1].name, "b");
    EXPECT_TRUE(log.cutLastLine);
    EXPECT_TRUE(log.badLines.empty());

    Write(Line("a") + "{\"not\": \"an event\"}\n" + "garbage\n" + Line("d"));
    log = ReadAnalyticsLog(file);
    EXPECT_EQ(log.events.size(), 2u);
    EXPECT_FALSE(log.cutLastLine);
    EXPECT_EQ(log.badLines, (std::vector<int>{2, 3}));

    std::string last = Line("e");
    last.pop_back();  // complete, only the newline missing
    Write(Line("a") + last);
    log = ReadAnalyticsLog(file);
    EXPECT_EQ(log.events.size(), 2u);
    EXPECT_FALSE(log.cutLastLine);

    EXPECT_FALSE(ReadAnalyticsLog(dir / "missing.jsonl").readable);
}

TEST_F(AnalyticsLogTest, ReopeningAfterACrashDropsTheCutLineBeforeAppending) {
    std::string complete = Line("kept");
    Write(Line("a") + complete.substr(0, complete.size() - 1));  // a whole line but its newline
    {
        AnalyticsSink sink([] { return 0.0; });
        ASSERT_TRUE(sink.OpenFile(dir));
        sink.Record(kEventAnalytics, "event", "after");
    }
    AnalyticsLog log = ReadAnalyticsLog(file);
    // The three are a, kept and after. Without a newline put back on reopening, kept and after
    // would share one unreadable line.
    ASSERT_EQ(log.events.size(), 3u) << "a complete last line only lost its newline";
    EXPECT_EQ(log.events[1].name, "kept");
    EXPECT_TRUE(log.badLines.empty());

    Write(Line("a") + Line("b").substr(0, 15));
    {
        AnalyticsSink sink([] { return 0.0; });
        ASSERT_TRUE(sink.OpenFile(dir));
        sink.Record(kEventAnalytics, "event", "after");
    }
    log = ReadAnalyticsLog(file);
    // Here the fifteen characters of b cannot be completed, so reopening removes them and after
    // becomes the second line.
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[0].name, "a");
    EXPECT_EQ(log.events[1].name, "after");
    EXPECT_TRUE(log.badLines.empty());
    EXPECT_FALSE(log.cutLastLine);
}

TEST_F(AnalyticsLogTest, AnUnopenableFileKeepsTheEventsInMemory) {
    std::filesystem::create_directories(dir / "blocked" / "analytics.jsonl");  // a directory
    AnalyticsSink sink([] { return 0.0; });
    EXPECT_FALSE(sink.OpenFile(dir / "blocked"));
    sink.Record(kGameAnalytics, "design", "still_recorded");
    EXPECT_TRUE(sink.HasEvent("still_recorded"));
}

TEST_F(AnalyticsLogTest, ALinkPlantedInTheDataDirectoryIsNotFollowed) {
    const std::filesystem::path target = dir / "elsewhere.txt";
    std::ofstream(target) << "keep\n";
    std::filesystem::create_symlink(target, file);
    AnalyticsSink sink([] { return 0.0; });
    // Opening has to fail instead of appending to the link's target, whose text is compared at the
    // end.
    EXPECT_FALSE(sink.OpenFile(dir));
    sink.Record(kGameAnalytics, "design", "not_through_the_link");
    EXPECT_TRUE(sink.HasEvent("not_through_the_link"));
    std::ifstream in(target);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "keep\n");
}

// A writer killed at random moments, again and again on the same file: every complete line
// is a valid event, only the last one may be cut, and the next run's lines stay readable.
TEST_F(AnalyticsLogTest, AWriterKilledMidRunLeavesValidLines) {
    std::mt19937 random(static_cast<uint32_t>(::testing::UnitTest::GetInstance()->random_seed()));
    constexpr int kRounds = 20;
    size_t previous = 0;
    for (int round = 0; round < kRounds; ++round) {
        // The child sends one byte through the pipe after events 0 to 20, so the kill never comes
        // before 21 events are recorded.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child may only leave by _exit or by the signal; returning would run TearDown and the
        // rest of the tests in a second process.
        if (child == 0) {
            ::close(ready[0]);
            AnalyticsSink sink([] { return 1.5; });
            if (!sink.OpenFile(dir))
                ::_exit(3);
            // Long lines, so a kill lands inside a write as well as between them.
            const std::string padding(3000 + round * 97, 'x');
            for (long i = 0;; ++i) {
                sink.Record(kEventAnalytics, "event", "tick",
                            {{"round", round}, {"i", i}, {"padding", padding}});
                if (i == 20 && ::write(ready[1], "r", 1) != 1)
                    ::_exit(4);
            }
        }
        ::close(ready[1]);
        char byte = 0;
        // The parent has closed its own copy of the write end, so a child that dies early gives 0
        // here instead of a wait without end.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the writer did not start";
        ::close(ready[0]);
        // A random moment: a random amount of work before the kill.
        const uint32_t spins = std::uniform_int_distribution<uint32_t>(0, 3'000'000)(random);
        std::atomic<uint32_t> work{0};
        while (work.fetch_add(1, std::memory_order_relaxed) < spins) {
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;

        const AnalyticsLog log = ReadAnalyticsLog(file);
        ASSERT_TRUE(log.readable);
        // A cut left by the previous round would now sit in the middle, so this also checks that
        // OpenFile removed it.
        EXPECT_TRUE(log.badLines.empty()) << "round " << round << ": a damaged line in the middle";
        // The file grows over the rounds: if one leaves 50 events, the next must show at least 71.
        EXPECT_GE(log.events.size(), previous + 21) << "round " << round;
        for (const AnalyticsEvent& e : log.events)
            ASSERT_EQ(e.name, "tick");
        previous = log.events.size();
    }
}

}  // namespace
}  // namespace engine::testing
