#pragma once

#include "engine/core/Engine.h"
#include "render/Screenshot.h"
#include "render/gl/ShaderPreamble.h"
#include "render/ui/DevOverlay.h"

#include <filesystem>
#include <memory>
#include <string>

struct SDL_Window;
struct ImGuiContext;

namespace engine::render {

class SceneRenderer;
class SdlInput;
class UiPainter;
struct UiFonts;

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;  // the desktop's own resolution, no mode change
    std::string title = "citydrive";
    bool vsync = true;
    // OpenGL ES 3.0, the phones' API, instead of desktop OpenGL 3.3 core.
    bool gles = false;
};

// The game on the desktop: an SDL2 window with an OpenGL 3.3 core or ES 3.0 context (the
// same shaders and calls serve both), the world drawn by the
// forward renderer, the UI canvases, the application's overlays and toast and the developer
// overlay (F1) drawn with Dear ImGui, and SDL input fed into the engine's Input.
//
// Each frame: PumpEvents, then engine.Tick(); once attached, the engine's Present step calls
// Render. Main thread only; one presenter per process.
class DesktopPresenter final : public EngineSystem {
  public:
    DesktopPresenter();
    ~DesktopPresenter() override;
    DesktopPresenter(const DesktopPresenter&) = delete;
    DesktopPresenter& operator=(const DesktopPresenter&) = delete;

    // False, with an error line saying why, when there is no display or no OpenGL 3.3 (ES 3.0
    // with `gles`).
    bool Open(const WindowOptions& options);
    void Close();
    bool isOpen() const { return window_ != nullptr; }

    // Hooks into the engine's frame (Render from Present), marks the application windowed and
    // reports the display's refresh rate. Detach before the engine goes.
    void Attach(Engine& engine);
    void Detach();

    // Drains the window's events into the engine's input. False once the window was closed or
    // the game asked to quit.
    bool PumpEvents(Engine& engine);
    // Draws the frame and shows it.
    void Render(Engine& engine);
    // Runs frames until the window closes or the game quits, then shuts the engine down.
    void Run(Engine& engine);

    // The last frame drawn, as the player saw it (world, UI and overlays).
    Picture Capture() const;
    bool Screenshot(const std::filesystem::path& path) const { return WritePng(Capture(), path); }

    bool developerOverlayVisible() const;
    void SetDeveloperOverlayVisible(bool visible);
    // The developer overlay's recording button.
    void SetRecordingControls(RecordingControls controls);
    // Off while a replay is watched: the window's input, size and minimising never reach the
    // game, which gets them from the recording. Set before Attach.
    void SetForwardInput(bool forward) { forwardInput_ = forward; }
    // Seconds the last Render took on the CPU, and between the last two presented frames.
    double lastRenderSeconds() const { return lastRenderSeconds_; }
    double lastFrameSeconds() const { return lastFrameSeconds_; }
    SDL_Window* window() const { return window_; }
    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }
    GlApi api() const { return api_; }
    // Samples per pixel of the frame being drawn (0: not multisampled).
    int samples() const { return samples_; }

    void Present() override;

  private:
    void UpdateSizes(Engine& engine);
    void EnsureFramebuffer(int samples);
    void ReleaseFramebuffer();

    bool sdlStarted_ = false;
    SDL_Window* window_ = nullptr;
    void* glContext_ = nullptr;
    ImGuiContext* imgui_ = nullptr;
    bool imguiSdl_ = false, imguiGl_ = false;
    std::unique_ptr<UiFonts> fonts_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiPainter> ui_;
    std::unique_ptr<SdlInput> input_;
    std::unique_ptr<DevOverlay> dev_;
    Engine* attached_ = nullptr;
    bool forwardInput_ = true;

    GlApi api_ = GlApi::Desktop33;
    // The frame is drawn into the multisampled buffer (when the quality asks for one), resolved
    // into the plain one, which screenshots read, and copied to the window.
    unsigned framebuffer_ = 0, colorBuffer_ = 0, depthBuffer_ = 0;
    unsigned msaaFramebuffer_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
    int samples_ = 0, maxSamples_ = 0;
    int framebufferWidth_ = 0, framebufferHeight_ = 0;
    int drawableWidth_ = 0, drawableHeight_ = 0;
    int windowWidth_ = 0, windowHeight_ = 0;

    double lastRenderSeconds_ = 0.0, lastFrameSeconds_ = 0.0;
    uint64_t lastPresentTicks_ = 0;
};

}  // namespace engine::render
