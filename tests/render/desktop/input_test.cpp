// The touch screen's fingers as the engine's touches: numbered from 1 (the mouse is 0), the
// smallest free number first, at drawable pixels from the bottom-left, released on lift.

#include "engine/input/Input.h"
#include "render/input/SdlInput.h"

#include <gtest/gtest.h>

#include <SDL.h>

namespace engine::render {
namespace {

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

class FingerInput : public ::testing::Test {
  protected:
    FingerInput() {
        // A dense screen: window units are half the drawable pixels.
        sdl.SetWindowSize(Vec2(1170.0f, 540.0f), Vec2(2340.0f, 1080.0f));
    }
    void Send(Uint32 type, SDL_FingerID id, float x, float y) {
        EXPECT_TRUE(sdl.Translate(Finger(type, id, x, y), input, false));
        input.BeginFrame();
    }
    Input input;
    SdlInput sdl;
};

TEST_F(FingerInput, FingersBecomeTouchesAtDrawablePixelsFromTheBottomLeft) {
    Send(SDL_FINGERDOWN, 7001, 0.25f, 0.25f);
    ASSERT_EQ(input.touchCount(), 1);
    const Touch* touch = input.FindTouch(1);
    ASSERT_NE(touch, nullptr);
    EXPECT_FLOAT_EQ(touch->position.x, 585.0f);
    EXPECT_FLOAT_EQ(touch->position.y, 810.0f);

    Send(SDL_FINGERMOTION, 7001, 0.5f, 1.0f);
    touch = input.FindTouch(1);
    ASSERT_NE(touch, nullptr);
    EXPECT_FLOAT_EQ(touch->position.x, 1170.0f);
    EXPECT_FLOAT_EQ(touch->position.y, 0.0f);
}

TEST_F(FingerInput, EachFingerKeepsItsNumberAndALiftedOnesNumberIsReused) {
    Send(SDL_FINGERDOWN, 11, 0.1f, 0.5f);
    Send(SDL_FINGERDOWN, 22, 0.9f, 0.5f);
    ASSERT_NE(input.FindTouch(1), nullptr);
    ASSERT_NE(input.FindTouch(2), nullptr);
    EXPECT_LT(input.FindTouch(1)->position.x, input.FindTouch(2)->position.x);

    Send(SDL_FINGERUP, 11, 0.1f, 0.5f);
    input.BeginFrame();
    EXPECT_EQ(input.FindTouch(1), nullptr);
    ASSERT_NE(input.FindTouch(2), nullptr);
    // A new finger takes the freed number; the held one keeps its own.
    Send(SDL_FINGERDOWN, 33, 0.5f, 0.5f);
    ASSERT_NE(input.FindTouch(1), nullptr);
    EXPECT_FLOAT_EQ(input.FindTouch(1)->position.x, 1170.0f);
    EXPECT_FLOAT_EQ(input.FindTouch(2)->position.x, 0.9f * 2340.0f);
}

TEST_F(FingerInput, AMoveOrLiftOfAFingerNeverSeenDownIsNotInput) {
    EXPECT_FALSE(sdl.Translate(Finger(SDL_FINGERMOTION, 5, 0.5f, 0.5f), input, false));
    EXPECT_FALSE(sdl.Translate(Finger(SDL_FINGERUP, 5, 0.5f, 0.5f), input, false));
    input.BeginFrame();
    EXPECT_EQ(input.touchCount(), 0);
}

}  // namespace
}  // namespace engine::render
