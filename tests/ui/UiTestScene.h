#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDriver.h"
#include "engine/ui/UiFactory.h"
#include "tests/support/EngineFixture.h"

namespace engine::testing {

// A fixture with a 1920x1080 overlay canvas named "Canvas" and helpers to tap the screen
// the way a finger would.
class UiFixture : public EngineFixture {
  protected:
    UiFixture() { canvas = CreateCanvas(*engine, "Canvas"); }

    // A fresh engine with only the empty canvas, for tables of cases.
    void Rebuild() {
        Engine::Options options;
        options.clock = clock;
        engine = std::make_unique<Engine>(std::move(options));
        canvas = CreateCanvas(*engine, "Canvas");
    }

    Transform& root() { return canvas->transform(); }

    // A button that counts its clicks.
    Button* CountingButton(Transform& parent, const std::string& name, Vec2 position, int& clicks,
                           Vec2 size = Vec2(200, 100)) {
        Button* b = CreateButton(parent, name, name, position, size);
        b->onClick.AddListener([&clicks] { ++clicks; });
        return b;
    }

    // Canvas units are screen pixels here: the screen is the reference size.
    static Vec2 Centre(Vec2 offset = Vec2(0.0f)) { return Vec2(960, 540) + offset; }

    void Tap(Vec2 at, int finger = 0) {
        engine->input().SetTouch(finger, at, true);
        StepFrame();
        engine->input().SetTouch(finger, at, false);
        StepFrame();
    }
    void Press(Vec2 at, int finger = 0) {
        engine->input().SetTouch(finger, at, true);
        StepFrame();
    }
    void MoveTo(Vec2 at, int finger = 0) { Press(at, finger); }
    void Lift(Vec2 at, int finger = 0) {
        engine->input().SetTouch(finger, at, false);
        StepFrame();
    }

    GameObject* canvas = nullptr;
};

}  // namespace engine::testing
