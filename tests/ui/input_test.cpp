/*
 * Checks how raw key, stick, touch and pointer changes turn into the per-frame state that game
 * code reads. The key table is tested with plain functions. The other tests run on the fixture's
 * engine: they set raw input, call StepFrame so that the engine takes it in, then read the result
 * through input(). State carries over from one step to the next within a test, so the order and
 * length of the frames are part of what is asserted, while each test starts with a fresh engine.
 */
#include "engine/input/Input.h"
#include "tests/support/EngineFixture.h"

#include <gmock/gmock.h>

namespace engine::testing {
namespace {

using ::testing::FloatNear;

// Every name in the table must survive the round trip from name to code and back, so only the
// spelling that KeyName returns belongs there. Alternative spellings go in the one-way checks
// after the loop.
TEST(KeyCodeTest, NamesAndCodesMatchTheClassicNumbering) {
    struct Case {
        const char* name;
        int code;
    };
    const Case cases[] = {
        {"LeftShift", 304}, {"RightShift", 303}, {"N", 110},      {"A", 97},         {"Z", 122},
        {"0", 48},          {"9", 57},           {"Space", 32},   {"Up", 273},       {"Down", 274},
        {"Right", 275},     {"Left", 276},       {"PageUp", 280}, {"PageDown", 281}, {"Escape", 27},
        {"Return", 13},     {"F1", 282},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto code = KeyCodeFromName(c.name);
        // Stops the test before the dereferences below, which would be undefined on an empty
        // optional. The trace above tells which name failed.
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(static_cast<int>(*code), c.code);
        EXPECT_EQ(KeyName(*code), c.name);
    }
    // Older spellings from tuning data fold onto the same keys.
    EXPECT_EQ(KeyCodeFromName("left shift"), KeyCode::LeftShift);
    EXPECT_EQ(KeyCodeFromName("page up"), KeyCode::PageUp);
    EXPECT_EQ(KeyCodeFromName("UpArrow"), KeyCode::Up);
    EXPECT_EQ(KeyCodeFromName("n"), KeyCode::N);
    EXPECT_FALSE(KeyCodeFromName("Hyperspace").has_value());
}

// The reference from input() belongs to the fixture's engine, so it must not be kept past
// TearDown, which destroys that engine.
class InputTest : public EngineFixture {
  protected:
    Input& input() { return engine->input(); }
};

TEST_F(InputTest, KeyDownHoldsForExactlyTheFrameItWentDownWhateverTheSpelling) {
    SetKey("N", true);
    StepFrame();
    EXPECT_TRUE(input().GetKeyDown(KeyCode::N));
    EXPECT_TRUE(input().GetKeyDown("n"));
    EXPECT_TRUE(input().GetKey(KeyCode::N));
    StepFrame();
    EXPECT_FALSE(input().GetKeyDown(KeyCode::N));
    EXPECT_TRUE(input().GetKey("N"));
    // Released under the other spelling on purpose: if "n" and "N" were tracked as separate keys,
    // the key would stay held.
    SetKey("n", false);
    StepFrame();
    EXPECT_TRUE(input().GetKeyUp(KeyCode::N));
    EXPECT_FALSE(input().GetKey(KeyCode::N));
    StepFrame();
    EXPECT_FALSE(input().GetKeyUp(KeyCode::N));
}

// Both edges arrive before one frame, yet they are reported on successive frames: down on the
// first, up on the second. A quick tap would be lost if only the latest state were sampled.
TEST_F(InputTest, APressAndReleaseBetweenTwoFramesIsStillSeen) {
    SetKey("Space", true);
    SetKey("Space", false);
    StepFrame();
    EXPECT_TRUE(input().GetKeyDown("Space"));
    EXPECT_TRUE(input().GetButtonDown("Jump"));
    StepFrame();
    EXPECT_TRUE(input().GetKeyUp("Space"));
    EXPECT_FALSE(input().GetButton("Jump"));
}

// The keyboard value moves by 3 per second: 0.1 s gives 0.3, another 0.2 s gives 0.9, and the next
// 0.2 s would reach 1.5 but stops at 1. Release falls at the same rate, from 1 to 0.7 in 0.1 s.
TEST_F(InputTest, KeyboardAxisGlidesInFallsBackAndSnapsOnReversal) {
    SetKey("D", true);
    StepFrame(0.1);
    EXPECT_THAT(input().GetAxis("Horizontal"), FloatNear(0.3f, 1e-5f));
    EXPECT_EQ(input().GetAxisRaw("Horizontal"), 1.0f);
    StepFrame(0.2);
    EXPECT_THAT(input().GetAxis("Horizontal"), FloatNear(0.9f, 1e-5f));
    StepFrame(0.2);
    EXPECT_EQ(input().GetAxis("Horizontal"), 1.0f);  // capped, not overshooting

    SetKey("D", false);
    StepFrame(0.1);
    EXPECT_THAT(input().GetAxis("Horizontal"), FloatNear(0.7f, 1e-5f));

    // Reversing jumps through zero instead of coasting back from +0.7.
    SetKey("Left", true);
    // The old 0.7 is dropped to zero before the step of 0.3 is taken, giving -0.3. Without the
    // snap the result would be 0.7 - 0.3 = 0.4.
    StepFrame(0.1);
    EXPECT_THAT(input().GetAxis("Horizontal"), FloatNear(-0.3f, 1e-5f));
}

TEST_F(InputTest, ArrowsDriveVerticalAndAScriptValueWinsWhenLarger) {
    SetKey("Up", true);
    StepFrame(0.1);
    EXPECT_THAT(input().GetAxis("Vertical"), FloatNear(0.3f, 1e-5f));
    // The comparison is by magnitude: -1 beats the key's 0.3, and setting 0 lets the key's value
    // through again. Both reads follow without a frame in between, so the glide stays at 0.3.
    SetAxis("Vertical", -1.0f);
    EXPECT_EQ(input().GetAxis("Vertical"), -1.0f);
    SetAxis("Vertical", 0.0f);
    EXPECT_THAT(input().GetAxis("Vertical"), FloatNear(0.3f, 1e-5f));
}

TEST_F(InputTest, TiltComesFromQAndEOrTheRightStick) {
    SetKey("E", true);
    StepFrame(0.1);
    EXPECT_THAT(input().GetAxis("Tilt"), FloatNear(0.3f, 1e-5f));
    EXPECT_EQ(input().GetAxis("Horizontal"), 0.0f);
    SetKey("E", false);
    SetKey("Q", true);
    StepFrame(0.1);
    EXPECT_THAT(input().GetAxis("Tilt"), FloatNear(-0.3f, 1e-5f));  // snaps on reversal
    SetKey("Q", false);
    // Leaves the key's -0.3 time to run out before the stick is moved, so the -1 read below comes
    // from the stick.
    StepFrame(1.0);
    input().SetGamepadAxis(GamepadAxis::RightX, -1.0f);
    StepFrame();
    EXPECT_EQ(input().GetAxis("Tilt"), -1.0f);
}

TEST_F(InputTest, StickHasADeadZoneAndIsRescaledAboveIt) {
    struct Case {
        float raw, expected;
    };
    // The dead zone ends at 0.19 and the rest is stretched over 0 to 1: (0.595 - 0.19) / (1 -
    // 0.19) = 0.405 / 0.81 = 0.5. Full deflection therefore still gives 1.
    for (const Case& c : {Case{0.1f, 0.0f}, Case{-0.18f, 0.0f}, Case{0.19f, 0.0f},
                          Case{0.595f, 0.5f}, Case{-1.0f, -1.0f}}) {
        input().SetGamepadAxis(GamepadAxis::LeftX, c.raw);
        StepFrame();
        EXPECT_THAT(input().GetAxis("Horizontal"), FloatNear(c.expected, 1e-4f)) << c.raw;
    }
    input().SetGamepadAxis(GamepadAxis::LeftY, 1.0f);
    input().SetGamepadButton(GamepadButton::South, true);
    StepFrame();
    // One default frame is enough here, where a key would have reached only 3 / 60 = 0.05.
    EXPECT_EQ(input().GetAxis("Vertical"), 1.0f);  // no glide on the stick
    EXPECT_TRUE(input().GetButtonDown("Jump"));
}

TEST_F(InputTest, TouchesGoThroughTheirPhasesWithDeltas) {
    input().SetTouch(3, {100, 100}, true);
    StepFrame();
    ASSERT_EQ(input().touchCount(), 1);
    EXPECT_EQ(input().GetTouch(0).phase, TouchPhase::Began);
    // Index 0 is the place in the list of current touches; the finger keeps its own id, 3.
    EXPECT_EQ(input().GetTouch(0).fingerId, 3);

    input().SetTouch(3, {130, 90}, true);
    StepFrame();
    EXPECT_EQ(input().GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input().GetTouch(0).deltaPosition, Vec2(30, -10));
    EXPECT_EQ(input().GetTouch(0).pressPosition, Vec2(100, 100));

    StepFrame();
    EXPECT_EQ(input().GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(input().GetTouch(0).deltaPosition, Vec2(0));

    input().SetTouch(3, {130, 90}, false);
    StepFrame();
    // A lifted finger stays listed for one more frame so that its end can be seen, and is gone on
    // the frame after.
    EXPECT_EQ(input().GetTouch(0).phase, TouchPhase::Ended);
    StepFrame();
    EXPECT_EQ(input().touchCount(), 0);

    input().SetTouch(4, {10, 10}, true);
    StepFrame();
    input().CancelTouches();
    StepFrame();
    EXPECT_EQ(input().GetTouch(0).phase, TouchPhase::Canceled);
}

TEST_F(InputTest, TwoTouchPinchDeltasGiveThePreviousSpread) {
    // Two fingers around (960, 540) spreading from 200 to 300 pixels apart.
    input().SetTouch(0, {860, 540}, true);
    input().SetTouch(1, {1060, 540}, true);
    StepFrame();
    input().SetTouch(0, {810, 540}, true);
    input().SetTouch(1, {1110, 540}, true);
    StepFrame();
    ASSERT_EQ(input().touchCount(), 2);
    const Touch& a = input().GetTouch(0);
    const Touch& b = input().GetTouch(1);
    EXPECT_EQ(a.phase, TouchPhase::Moved);
    EXPECT_EQ(b.phase, TouchPhase::Moved);
    const float now = glm::distance(a.position, b.position);
    // Taking each finger's delta off its position gives the frame before: 810 + 50 = 860 and 1110
    // - 50 = 1060, which are 200 apart.
    const float before = glm::distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
    EXPECT_FLOAT_EQ(now, 300.0f);
    EXPECT_FLOAT_EQ(before, 200.0f);
}

TEST_F(InputTest, MouseIsTouchZeroAndItsMovementDrivesTheMouseAxes) {
    SetPointer({500, 500}, false);
    StepFrame();
    EXPECT_EQ(input().touchCount(), 0);  // hovering is not a touch
    SetPointer({500, 500}, true);
    StepFrame();
    EXPECT_TRUE(input().pointerPressedThisFrame());
    EXPECT_EQ(input().GetAxis("Mouse X"), 0.0f);
    SetPointer({540, 480}, true);
    StepFrame();
    ASSERT_NE(input().FindTouch(0), nullptr);
    // The mouse axes give a tenth of the movement in pixels: 40 across is 4, and -20 is -2.
    EXPECT_FLOAT_EQ(input().GetAxis("Mouse X"), 4.0f);
    EXPECT_FLOAT_EQ(input().GetAxis("Mouse Y"), -2.0f);
    StepFrame();
    EXPECT_EQ(input().GetAxis("Mouse X"), 0.0f);
    // Lifts the pointer without moving it, so the axis values below can come only from finger 1.
    SetPointer({540, 480}, false);

    // On a touch screen the first moving finger drives the mouse axes.
    input().SetTouch(1, {100, 100}, true);
    StepFrame();
    input().SetTouch(1, {80, 130}, true);
    StepFrame();
    EXPECT_FLOAT_EQ(input().GetAxis("Mouse X"), -2.0f);
    EXPECT_FLOAT_EQ(input().GetAxis("Mouse Y"), 3.0f);
}

TEST_F(InputTest, QueuedClickPressesAndReleasesOnSuccessiveFramesDespiteLaterMoves) {
    input().QueuePointerClick({200, 300});
    SetPointer({900, 900}, false);  // the real mouse wanders off meanwhile
    StepFrame();
    EXPECT_TRUE(input().pointerPressedThisFrame());
    EXPECT_EQ(input().pointerPosition(), Vec2(200, 300));
    StepFrame();
    EXPECT_TRUE(input().pointerReleasedThisFrame());
    EXPECT_EQ(input().pointerPosition(), Vec2(200, 300));
    StepFrame();
    // The position set during the click was kept, and shows once the press and release frames are
    // over.
    EXPECT_EQ(input().pointerPosition(), Vec2(900, 900));
}

}  // namespace
}  // namespace engine::testing
