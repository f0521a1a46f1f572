// The per-frame fingerprint that finds where two runs of the same seed and script part.

#include "app/FrameTrace.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>

namespace citydrive {
namespace {

using engine::Quat;
using engine::Vec3;

// Checks the fingerprint of an engine's state on a scene of two objects, a wheel attached to a
// car. Two tests call FrameTrace::Hash directly, change the scene and compare the results; the
// third lets a FrameTrace write one line per stepped frame and reads the file back. Each test gets
// a newly built fixture, so no change to the scene carries over to the next.
class FrameTraceTest : public engine::testing::EngineFixture {
  protected:
    FrameTraceTest() {
        car = Create("Car");
        wheel = Create("Wheel", &car->transform());
        // Set after the wheel is attached, so the child moves along and both stand at (1.5, 0.25,
        // -3). The undo of the first case and the wheel's row in the listing count on that shared
        // position.
        car->transform().SetPosition(Vec3(1.5f, 0.25f, -3.0f));
    }
    engine::GameObject* car;
    engine::GameObject* wheel;
};

TEST_F(FrameTraceTest, EveryPartOfTheStateMovesTheHashAndNothingElseDoes) {
    const uint64_t before = FrameTrace::Hash(*engine);
    EXPECT_EQ(FrameTrace::Hash(*engine), before) << "reading the state must not change it";

    // Each change, made and undone: the hash follows exactly.
    const float x = car->transform().position().x;
    struct Case {
        const char* what;
        std::function<void()> change, undo;
    };
    // The smallest change is one step of a float: nextafter(1.5, 9) is about 1.50000012, so a hash
    // of rounded positions would miss it. Each undo must restore the exact starting value, as the
    // hash is compared with the one taken before the loop.
    const Case cases[] = {
        {"one bit of a child's position",
         [&] { wheel->transform().SetPosition(Vec3(std::nextafter(x, 9.0f), 0.25f, -3.0f)); },
         [&] { wheel->transform().SetPosition(Vec3(x, 0.25f, -3.0f)); }},
        {"a rotation",
         [&] { wheel->transform().SetRotation(glm::angleAxis(1e-3f, Vec3(0, 1, 0))); },
         [&] { wheel->transform().SetRotation(Quat(1, 0, 0, 0)); }},
        {"a scale", [&] { car->transform().SetLocalScale(Vec3(1, 2, 1)); },
         [&] { car->transform().SetLocalScale(Vec3(1)); }},
        {"an active flag", [&] { wheel->SetActive(false); }, [&] { wheel->SetActive(true); }},
        {"a saved key", [&] { engine->prefs().SetInt("COINSEARNED", 5); },
         [&] { engine->prefs().DeleteKey("COINSEARNED"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_NE(FrameTrace::Hash(*engine), before);
        c.undo();
        EXPECT_EQ(FrameTrace::Hash(*engine), before);
    }

    // The reader holds speed by reference, so going from 3 to 4 reaches the hash without
    // registering again. This comes after the loop because the registered state stays and would
    // spoil the comparisons with the first hash.
    int64_t speed = 3;
    engine->states().Register("car.speed", [&speed] { return speed; });
    const uint64_t withState = FrameTrace::Hash(*engine);
    EXPECT_NE(withState, before);
    speed = 4;
    EXPECT_NE(FrameTrace::Hash(*engine), withState);
}

TEST_F(FrameTraceTest, EveryNaNCountsAsOneValue) {
    // Processors make NaNs with different bits; a NaN pose is the same state everywhere.
    const float quiet = std::numeric_limits<float>::quiet_NaN();
    car->transform().SetPosition(Vec3(quiet, 0, 0));
    const uint64_t one = FrameTrace::Hash(*engine);
    // The minus flips the sign bit, and the argument asks for other payload bits, so this NaN
    // differs in its bits from the quiet one above.
    car->transform().SetPosition(Vec3(-std::nanf("0x1234"), 0, 0));
    EXPECT_EQ(FrameTrace::Hash(*engine), one);
}

TEST_F(FrameTraceTest, WritesALinePerFrameAndListsTheObjectsOfTheDetailFrameOnly) {
    engine::testing::TempFile file("citydrive-frame-trace", "hashes.txt", "");
    {
        // The 2 selects the frame whose objects are listed. The block ends the trace's life before
        // the file is opened for reading.
        FrameTrace trace(file.path, 2);
        ASSERT_TRUE(trace.ok());
        for (int i = 0; i < 3; ++i) {
            StepFrame();
            trace.Record(*engine);
        }
    }
    std::ifstream in(file.path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // Three frame lines and at least one row each for the car and the wheel. It has to be an
    // assertion, since the lines below index into the vector.
    ASSERT_GE(lines.size(), 5u);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(lines[0].rfind("frame 1 time ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("frame 2 time ", 0), 0u) << lines[1];
    EXPECT_EQ(lines.back().rfind("frame 3 time ", 0), 0u) << lines.back();
    // Between frames 2 and 3: every object by its path, its pose exact to the bit.
    std::string listing;
    for (size_t i = 2; i + 1 < lines.size(); ++i)
        listing += lines[i] + "\n";
    // Hexadecimal floats print without rounding: 0x1.8p+0 is 1.5, 0x1p-2 is 0.25 and -0x1.8p+1 is
    // -3, the car's position.
    EXPECT_NE(listing.find(":Car 1 0x1.8p+0 0x1p-2 -0x1.8p+1 "), std::string::npos) << listing;
    EXPECT_NE(listing.find(":Car/Wheel 1 0x1.8p+0 "), std::string::npos) << listing;
}

}  // namespace
}  // namespace citydrive
