/*
 * Checks how device facts are read and how the application handles links and toasts. The device
 * tests swap the system files and environment for a private folder and a map, write what they need
 * and then read the facts: an override that is valid wins over a file, and a file over the
 * fallback. Results are judged by returned values and by the captured log, so the log is cleared
 * before each check that looks for a message. Toast time passes only through explicit updates.
 */
#include "engine/app/Application.h"
#include "engine/app/Device.h"
#include "engine/log/Log.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Fake /proc and /sys files in a private folder, and a fake environment.
class DeviceFactsTest : public ::testing::Test {
  protected:
    // The process id and the test's name make the folder unique, so test processes running side by
    // side do not share files.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              ("citydrive_device_" + std::to_string(getpid()) + "_" + info->name());
        fs::create_directories(dir);
        sources.meminfoPath = (dir / "meminfo").string();
        sources.productNamePath = (dir / "product_name").string();
        // The lambda reads the map at the time of the call, so a test may fill it after SetUp. It
        // holds this fixture's pointer and must not outlive it. An unset name gives no value,
        // which differs from one set to blank text.
        sources.getEnv = [this](const std::string& name) -> std::optional<std::string> {
            const auto it = env.find(name);
            if (it == env.end())
                return std::nullopt;
            return it->second;
        };
        log::ClearCaptured();
    }
    void TearDown() override { fs::remove_all(dir); }

    // The temporary stream closes at the end of the statement, so the text is on file before
    // anything reads it. An existing file is overwritten.
    void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    void WriteTypicalFiles() {
        Write(sources.meminfoPath,
              "MemTotal:       16303340 kB\nMemFree:         1234567 kB\n"
              "MemAvailable:    9000000 kB\n");
        Write(sources.productNamePath, "  ThinkPad X1 Carbon\t\n");
    }

    fs::path dir;
    DeviceSources sources;
    std::map<std::string, std::string> env;
};

TEST_F(DeviceFactsTest, ReadsTheSystemFiles) {
    WriteTypicalFiles();
    const DeviceFacts facts = ReadDeviceFacts(sources);
    // Whole division from kB to MB: 16303340 / 1024 gives 15921, the fraction dropped.
    EXPECT_EQ(facts.memoryMB, 16303340 / 1024);
    // The spaces, tab and newline around the name in the file are trimmed off.
    EXPECT_EQ(facts.model, "ThinkPad X1 Carbon");
    EXPECT_EQ(facts.refreshRate, 60);
}

TEST_F(DeviceFactsTest, MissingOrOddFilesFallBack) {
    // Neither file has been written yet, so this first read covers files that are absent.
    DeviceFacts facts = ReadDeviceFacts(sources);
    EXPECT_EQ(facts.memoryMB, 0);
    EXPECT_EQ(facts.model, "Desktop");
    EXPECT_TRUE(log::Contains("MemTotal"));

    // The number on the MemFree line must not stand in for a MemTotal that cannot be read.
    Write(sources.meminfoPath, "MemFree: 5 kB\nMemTotal: lots\n");
    Write(sources.productNamePath, " \n");
    facts = ReadDeviceFacts(sources);
    EXPECT_EQ(facts.memoryMB, 0);
    EXPECT_EQ(facts.model, "Desktop");

    // Firmware junk is dropped rather than carried into menus and logs.
    Write(sources.productNamePath, "Box\x01\x1b[31m Pro\n");
    // Only the two control bytes go. The printable "[31m" that followed the escape byte stays in
    // the name.
    EXPECT_EQ(ReadDeviceFacts(sources).model, "Box[31m Pro");
}

TEST_F(DeviceFactsTest, EnvironmentOverridesWin) {
    WriteTypicalFiles();
    // Each of the three differs from what the files or the default would give, so a match proves
    // that the override was used.
    env = {{"CITYDRIVE_DEVICE_MEMORY_MB", "2048"},
           {"CITYDRIVE_DEVICE_MODEL", " Low End Phone "},
           {"CITYDRIVE_REFRESH_RATE", "144"}};
    const DeviceFacts facts = ReadDeviceFacts(sources);
    EXPECT_EQ(facts.memoryMB, 2048);
    EXPECT_EQ(facts.model, "Low End Phone");
    EXPECT_EQ(facts.refreshRate, 144);
    EXPECT_FALSE(log::Contains("ignoring"));
}

TEST_F(DeviceFactsTest, BadOverridesAreIgnoredWithAWarning) {
    WriteTypicalFiles();
    // Numbers fail for being no number, negative, followed by letters, fractional or out of range;
    // 99999999999 does not even fit in 32 bits. Model names fail for being blank, spanning lines
    // or running to 200 characters.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"CITYDRIVE_DEVICE_MEMORY_MB", "abc"},
        {"CITYDRIVE_DEVICE_MEMORY_MB", "-5"},
        {"CITYDRIVE_DEVICE_MEMORY_MB", "12x"},
        {"CITYDRIVE_DEVICE_MEMORY_MB", ""},
        {"CITYDRIVE_DEVICE_MEMORY_MB", "99999999999"},
        {"CITYDRIVE_REFRESH_RATE", "0"},
        {"CITYDRIVE_REFRESH_RATE", "60.5"},
        {"CITYDRIVE_REFRESH_RATE", "100000"},
        {"CITYDRIVE_DEVICE_MODEL", "   "},
        {"CITYDRIVE_DEVICE_MODEL", "two\nlines"},
        {"CITYDRIVE_DEVICE_MODEL", std::string(200, 'x')},
    };
    for (const auto& [name, value] : bad) {
        log::ClearCaptured();
        // Assigning the map drops the previous row, so one bad override is in force at a time and
        // all three facts must come out as if it were not set.
        env = {{name, value}};
        const DeviceFacts facts = ReadDeviceFacts(sources);
        EXPECT_EQ(facts.memoryMB, 16303340 / 1024) << name << "=" << value;
        EXPECT_EQ(facts.model, "ThinkPad X1 Carbon") << name << "=" << value;
        EXPECT_EQ(facts.refreshRate, 60) << name << "=" << value;
        EXPECT_TRUE(log::Contains("ignoring " + name)) << name << "=" << value;
    }
}

// Reads the machine the test runs on, so it can ask only for plausible values and not exact ones.
TEST_F(DeviceFactsTest, RealSystemHasMemoryAndAModel) {
    const DeviceFacts facts = ReadDeviceFacts();
    EXPECT_GT(facts.memoryMB, 0);
    EXPECT_FALSE(facts.model.empty());
}

class ApplicationTest : public ::testing::Test {
  protected:
    void SetUp() override { log::ClearCaptured(); }
    Application app{DeviceFacts{}};
};

TEST_F(ApplicationTest, OpenUrlAcceptsOnlyWebLinks) {
    struct Case {
        std::string url;
        bool accepted;
    };
    // Accepted links show that the scheme ignores case and that a user, a port and a bracketed
    // IPv6 host are allowed. Refused ones have another scheme, no host, an unclosed bracket,
    // blanks or control characters, or are too long. The explicit length of 22 keeps the zero byte
    // and the "x" after it; without it the string would end at 20 characters as a valid link.
    const std::vector<Case> cases = {
        {"http://example.com", true},
        {"https://example.com/path?q=1#top", true},
        {"HTTP://x", true},
        {"HtTpS://shop.example.com:8443/item", true},
        {"https://user@example.com", true},
        {"http://[::1]:8080/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///path", false},
        {"https://:443", false},
        {"https://user@/x", false},
        {"http://[::1/", false},
        {"https://exa mple.com", false},
        {"https://example.com/\nrm -rf", false},
        {"https://example.com\t", false},
        {std::string("https://example.com/\0x", 22), false},
        {"ftp://example.com", false},
        {"http:/example.com", false},
        {"httpx://example.com", false},
        {"", false},
        {"https://example.com/" + std::string(9000, 'a'), false},
    };
    std::vector<std::string> expectedOpened;
    for (const Case& c : cases) {
        // Cleared for each row, or an earlier refusal would still be found when a good link is
        // checked.
        log::ClearCaptured();
        EXPECT_EQ(app.OpenURL(c.url), c.accepted) << c.url;
        EXPECT_EQ(log::Contains("OpenURL refused"), !c.accepted) << c.url;
        if (c.accepted) {
            EXPECT_TRUE(log::Contains("OpenURL: " + c.url)) << c.url;
            expectedOpened.push_back(c.url);
        }
    }
    // The list must hold the accepted links alone, in the order they were opened.
    EXPECT_EQ(app.OpenedUrls(), expectedOpened);
}

TEST_F(ApplicationTest, OnlyAWindowedAppStartsTheOpener) {
    // Headless: recorded, nothing launched, so a missing opener goes unnoticed.
    app.SetUrlOpenerProgram("citydrive-no-such-opener");
    EXPECT_TRUE(app.OpenURL("https://example.com"));
    EXPECT_FALSE(log::Contains("could not start"));

    // A program that exists starts cleanly (and is reaped in the background).
    app.windowed = true;
    // "true" is the standard command that does nothing and exits with success.
    app.SetUrlOpenerProgram("true");
    EXPECT_TRUE(app.OpenURL("https://example.com/2"));
    EXPECT_FALSE(log::Contains("could not start"));
    // Both links are listed, the one recorded headless and the one handed to a program.
    EXPECT_EQ(app.OpenedUrls().size(), 2u);

    // Placed after the other checks because the skip leaves the test at once; what comes before
    // has already been tried.
    if (engine::testing::UnderEmulation())
        GTEST_SKIP() << "user-mode qemu runs a spawned child as a plain fork, so a program that "
                        "cannot start is not reported back to the parent";
    app.SetUrlOpenerProgram("citydrive-no-such-opener");
    // Still true although nothing starts: the result tells that the link was accepted, and the
    // failed launch shows only in the log.
    EXPECT_TRUE(app.OpenURL("https://example.com/3"));
    EXPECT_TRUE(log::Contains("could not start citydrive-no-such-opener"));
}

TEST_F(ApplicationTest, ToastCountsDownInRealTimeAndIsReplaced) {
    EXPECT_FALSE(app.CurrentToast());
    app.ShowToast("Saved");
    EXPECT_TRUE(log::Contains("Toast: Saved"));
    // With no duration given the toast outlasts 1.5 s and is gone once 2.0 s have passed in total.
    app.Update(1.5f);
    EXPECT_EQ(app.CurrentToast(), "Saved");
    app.Update(0.0f);  // a paused frame with no real time passing
    EXPECT_EQ(app.CurrentToast(), "Saved");
    app.Update(0.5f);
    EXPECT_FALSE(app.CurrentToast());

    // A new toast brings its own timer, not what was left of the old one.
    app.ShowToast("First", 2.0f);
    app.Update(1.5f);
    // The first toast had 0.5 s left. The second is still up after 0.9 s, so it did not inherit
    // that, and is gone at 1.1 s, past its own 1.0.
    app.ShowToast("Second", 1.0f);
    EXPECT_EQ(app.CurrentToast(), "Second");
    app.Update(0.9f);
    EXPECT_EQ(app.CurrentToast(), "Second");
    app.Update(0.2f);
    EXPECT_FALSE(app.CurrentToast());

    // No duration still shows for the frame it was raised in.
    app.ShowToast("Blink", 0.0f);
    // Zero time is already used up, yet the toast is dropped only by the next update, not when it
    // is raised.
    EXPECT_EQ(app.CurrentToast(), "Blink");
    app.Update(1.0f / 60.0f);
    EXPECT_FALSE(app.CurrentToast());
}

}  // namespace
}  // namespace engine
