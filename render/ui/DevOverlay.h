#pragma once

#include "render/SceneRenderer.h"

#include <array>
#include <cstddef>
#include <functional>
#include <string>

namespace engine {
class Engine;
class Component;
class GameObject;
}  // namespace engine

namespace engine::render {

// What the overlay's recording button works; the program around the game provides it.
struct RecordingControls {
    std::function<bool()> active;         // a recording is being written
    std::function<std::string()> status;  // a line about it
    std::function<void()> toggle;         // starts or stops it
};

// The developer overlay (F1): frames per second, frame time, what the renderer drew, and the
// loaded scenes' object tree with active flags and components; over the world, the lines the
// game's components draw for developers.
class DevOverlay {
  public:
    bool visible = false;
    RecordingControls recording;
    void Toggle() { visible = !visible; }

    // The real time between two presented frames.
    void RecordFrame(double seconds);
    double averageFrameSeconds() const;
    double worstFrameSeconds() const;

    void Paint(Engine& engine, const RenderStats& stats);

  private:
    void PaintObject(GameObject& object);
    void PaintFields(const Component& component);
    // The game's developer drawings (DebugDraw), seen through the main camera.
    void PaintWorldLines(Engine& engine);
    void PaintActions(Engine& engine);
    void PaintNavigation(Engine& engine);

    static constexpr size_t kHistory = 120;
    std::array<float, kHistory> frames_{};
    size_t count_ = 0, next_ = 0;
};

}  // namespace engine::render
