/*
 * Opens an SDL window with an OpenGL context, passes its events to the engine and shows the
 * frames. Each frame is drawn offscreen, multisampled where possible, then resolved and copied to
 * the window, which leaves a finished image for Capture to read. Run alternates PumpEvents with
 * the engine's Tick, and Present draws the attached engine. Open has to succeed before there is
 * anything to draw to, and Close releases however much of Open was completed, so failed starts and
 * the destructor share it.
 */
#include "render/DesktopPresenter.h"

#include "engine/app/Application.h"
#include "engine/graphics/QualitySettings.h"
#include "engine/log/Log.h"
#include "render/SceneRenderer.h"
#include "render/input/SdlInput.h"
#include "render/ui/AppLayersPainter.h"
#include "render/ui/DevOverlay.h"
#include "render/ui/Fonts.h"
#include "render/ui/UiPainter.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cstring>

namespace engine::render {
namespace {

double SecondsSince(uint64_t start) {
    // The counter runs at a frequency of its own: 5000 ticks at 1,000,000 per second are 0.005 s.
    return double(SDL_GetPerformanceCounter() - start) / double(SDL_GetPerformanceFrequency());
}

const char* GlString(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? text : "?";
}

}  // namespace

DesktopPresenter::DesktopPresenter() = default;

DesktopPresenter::~DesktopPresenter() {
    // Detaching comes first, so the engine no longer lists this system when its window and GL
    // objects go.
    Detach();
    Close();
}

bool DesktopPresenter::Open(const WindowOptions& options) {
    // A second call keeps the existing window and ignores the new options.
    if (window_)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        log::Error("render: no display to open a window on: {}", SDL_GetError());
        return false;
    }
    // SDL counts the starts of a subsystem, so Close may quit these only if this start succeeded.
    sdlStarted_ = true;
    api_ = options.gles ? GlApi::Es30 : GlApi::Desktop33;
    const char* apiName = options.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, options.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        options.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // With high DPI allowed, the drawable can have more pixels than the window has units, which is
    // why both sizes are tracked.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(1, options.width), std::max(1, options.height), flags);
    if (!window_) {
        log::Error("render: cannot open a {}x{} window: {}", options.width, options.height,
                   SDL_GetError());
        Close();
        return false;
    }
    glContext_ = SDL_GL_CreateContext(window_);
    if (!glContext_) {
        log::Error("render: no {} context: {}", apiName, SDL_GetError());
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, glContext_);
    const bool desktop = epoxy_is_desktop_gl();
    // The driver may hand out something other than what was requested. epoxy reports versions as
    // 30 for 3.0 and 33 for 3.3, and it needs the context to be current, as it is from the call
    // above.
    if (desktop != !options.gles || epoxy_gl_version() < (options.gles ? 30 : 33)) {
        log::Error("render: {} is needed, the driver gives {}", apiName, GlString(GL_VERSION));
        Close();
        return false;
    }
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);

    IMGUI_CHECKVERSION();
    imgui_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing written beside the game
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    fonts_ = std::make_unique<UiFonts>(LoadUiFonts());
    // Each backend records its own success, so Close shuts down just the ones that started.
    imguiSdl_ = ImGui_ImplSDL2_InitForOpenGL(window_, glContext_);
    imguiGl_ = ImGui_ImplOpenGL3_Init(ImGuiGlslVersion(api_));
    if (!imguiSdl_ || !imguiGl_) {
        log::Error("render: the ImGui backends did not start");
        Close();
        return false;
    }

    scene_ = std::make_unique<SceneRenderer>();
    if (!scene_->Init(api_)) {
        Close();
        return false;
    }
    ui_ = std::make_unique<UiPainter>(*fonts_);
    input_ = std::make_unique<SdlInput>();
    dev_ = std::make_unique<DevOverlay>();
    // SDL sends typed text as events while text input is on; key events alone do not carry the
    // composed characters.
    SDL_StartTextInput();

    SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
    SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
    log::Info("render: {}x{} window ({} pixels {}x{}), OpenGL {} on {}", windowWidth_,
              windowHeight_, options.fullscreen ? "full screen," : "drawable", drawableWidth_,
              drawableHeight_, GlString(GL_VERSION), GlString(GL_RENDERER));
    return true;
}

// Tests every handle before releasing it and clears it afterwards, so it copes with a
// half-finished Open and a second call does nothing. The order matters: what depends on a context
// goes before that context, and the window goes before SDL's subsystems.
void DesktopPresenter::Close() {
    // GL calls act on the current context, so ours must be current before anything below deletes
    // GL objects.
    if (glContext_ && window_)
        SDL_GL_MakeCurrent(window_, glContext_);
    // Both backends are shut down while the ImGui context they were started in still exists.
    if (imguiGl_)
        ImGui_ImplOpenGL3_Shutdown();
    if (imguiSdl_)
        ImGui_ImplSDL2_Shutdown();
    imguiGl_ = imguiSdl_ = false;
    if (imgui_)
        ImGui::DestroyContext(imgui_);
    imgui_ = nullptr;
    ui_.reset();
    fonts_.reset();
    dev_.reset();
    // Closed while SDL's game controller subsystem is still running, as that is quit at the very
    // end.
    if (input_)
        input_->Close();
    input_.reset();
    if (glContext_) {
        scene_.reset();  // its GL objects go while the context is still current
        ReleaseFramebuffer();
        SDL_GL_DeleteContext(glContext_);
    }
    scene_.reset();
    glContext_ = nullptr;
    if (window_)
        SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (sdlStarted_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    sdlStarted_ = false;
}

// Serves one engine at a time: attaching another leaves the first, and attaching the same one
// again changes nothing. The refresh rate is passed on here, so it is known only if the window was
// opened before.
void DesktopPresenter::Attach(Engine& engine) {
    if (attached_ == &engine)
        return;
    Detach();
    attached_ = &engine;
    engine.AddSystem(this);
    engine.application().windowed = true;
    if (window_) {
        SDL_DisplayMode mode;
        // SDL gives a refresh rate of 0 when it is unspecified, so the current mode of the display
        // under the window is asked next. A failed display lookup returns -1, which becomes
        // display 0.
        if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0)
            engine.application().SetDisplayRefreshRate(mode.refresh_rate);
        else if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_)),
                                           &mode) == 0)
            engine.application().SetDisplayRefreshRate(mode.refresh_rate);
        UpdateSizes(engine);
    }
}

void DesktopPresenter::Detach() {
    if (attached_)
        attached_->RemoveSystem(this);
    attached_ = nullptr;
}

// Reads both sizes afresh, as a window can be resized or moved to a display with another scale.
// The input gets the two together because SDL measures the mouse in window units: in a 1280x720
// window with a 2560x1440 drawable, 100 units are 200 pixels.
void DesktopPresenter::UpdateSizes(Engine& engine) {
    if (!window_)
        return;
    SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
    SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
    input_->SetWindowSize(Vec2(float(windowWidth_), float(windowHeight_)),
                          Vec2(float(drawableWidth_), float(drawableHeight_)));
    // When input is not forwarded, the engine's own screen size is left alone too.
    if (!forwardInput_)
        return;
    // Cameras, canvases and pointer positions all measure the screen in drawable pixels.
    engine.input().SetScreenSize(
        Vec2(float(std::max(1, drawableWidth_)), float(std::max(1, drawableHeight_))));
}

// Drains the whole event queue, even after a request to quit, and returns false when the loop
// should end. Without a window it returns false at once, so Run goes straight to shutdown.
bool DesktopPresenter::PumpEvents(Engine& engine) {
    if (!window_)
        return false;
    UpdateSizes(engine);
    bool keepRunning = true;
    // ImGui settles this flag when it begins a frame, so it reflects the last one drawn and stays
    // the same for the whole batch of events.
    const bool overDeveloperUi = ImGui::GetIO().WantCaptureMouse;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        ImGui_ImplSDL2_ProcessEvent(&e);
        switch (e.type) {
            case SDL_QUIT:
                keepRunning = false;
                break;
            case SDL_WINDOWEVENT:
                // Other windows may share the event queue; closing or minimizing one of them must
                // not affect the game.
                if (e.window.windowID != SDL_GetWindowID(window_))
                    break;
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        keepRunning = false;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // Keys released while another window has the focus are not reported here,
                        // so without this they would stay held down.
                        if (forwardInput_)
                            input_->ReleaseAll(engine.input());
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        if (forwardInput_)
                            engine.SetApplicationPaused(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        if (forwardInput_)
                            engine.SetApplicationPaused(false);
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        UpdateSizes(engine);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                if (forwardInput_)
                    engine.SetApplicationPaused(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                if (forwardInput_)
                    engine.SetApplicationPaused(false);
                break;
            case SDL_KEYDOWN:
                // Holding the key sends repeats, which would flick the overlay on and off.
                if (e.key.keysym.sym == SDLK_F1 && !e.key.repeat)
                    dev_->Toggle();
                break;
            default:
                break;
        }
        // A break above leaves just the switch, so the events handled there reach the input
        // translation as well.
        if (forwardInput_)
            input_->Translate(e, engine.input(), overDeveloperUi);
    }
    return keepRunning && !engine.application().QuitRequested();
}

void DesktopPresenter::EnsureFramebuffer(int samples) {
    const int w = std::max(1, drawableWidth_), h = std::max(1, drawableHeight_);
    // The driver's limit was read in Open; a request for 8 samples where it allows 4 becomes 4.
    samples = std::clamp(samples, 0, maxSamples_);
    if (framebuffer_ && w == framebufferWidth_ && h == framebufferHeight_ && samples == samples_)
        return;
    ReleaseFramebuffer();
    // Everything is drawn here first, so a screenshot can be taken from the last frame at any
    // time, not only between drawing and showing it.
    glGenFramebuffers(1, &framebuffer_);
    // Renderbuffers are enough here, because the image is drawn to, blitted and read back but not
    // sampled as a texture.
    glGenRenderbuffers(1, &colorBuffer_);
    glGenRenderbuffers(1, &depthBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              depthBuffer_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        log::Error("render: the {}x{} frame buffer is incomplete", w, h);
    samples_ = 0;
    // One sample smooths nothing, so the extra buffers are made from two up.
    if (samples > 1) {
        glGenFramebuffers(1, &msaaFramebuffer_);
        glGenRenderbuffers(1, &msaaColor_);
        glGenRenderbuffers(1, &msaaDepth_);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
        // Depth needs the same sample count as colour, or the frame buffer is incomplete.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFramebuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  msaaColor_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  msaaDepth_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            samples_ = samples;
        } else {
            log::Warn("render: no {}-sample frame buffer; edges stay unsmoothed", samples);
            glDeleteFramebuffers(1, &msaaFramebuffer_);
            glDeleteRenderbuffers(1, &msaaColor_);
            glDeleteRenderbuffers(1, &msaaDepth_);
            // Zero ids make Render draw straight into the plain buffer and skip the resolve.
            msaaFramebuffer_ = msaaColor_ = msaaDepth_ = 0;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    framebufferWidth_ = w;
    framebufferHeight_ = h;
}

// Zero marks a buffer as absent, so the ids are cleared after deletion and a repeated call deletes
// nothing. The context has to be current.
void DesktopPresenter::ReleaseFramebuffer() {
    if (framebuffer_) {
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteRenderbuffers(1, &colorBuffer_);
        glDeleteRenderbuffers(1, &depthBuffer_);
    }
    if (msaaFramebuffer_) {
        glDeleteFramebuffers(1, &msaaFramebuffer_);
        glDeleteRenderbuffers(1, &msaaColor_);
        glDeleteRenderbuffers(1, &msaaDepth_);
    }
    framebuffer_ = colorBuffer_ = depthBuffer_ = 0;
    msaaFramebuffer_ = msaaColor_ = msaaDepth_ = 0;
    samples_ = 0;
    framebufferWidth_ = framebufferHeight_ = 0;
}

// Draws the scene, then the interface on top, resolves the samples and copies the result to the
// window. Timing is taken on both sides of the swap.
void DesktopPresenter::Render(Engine& engine) {
    if (!window_)
        return;
    const uint64_t start = SDL_GetPerformanceCounter();
    SDL_GL_MakeCurrent(window_, glContext_);
    UpdateSizes(engine);
    // Runs before the bind below because it may replace the buffers, and after UpdateSizes because
    // it takes its size from the drawable.
    EnsureFramebuffer(QualityTierFor(engine.application().qualityLevel).msaaSamples);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFramebuffer_ ? msaaFramebuffer_ : framebuffer_);
    scene_->Render(engine, framebufferWidth_, framebufferHeight_);

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    const ImGuiIO& io = ImGui::GetIO();
    // The background list is drawn behind ImGui's windows, so the game's interface stays beneath
    // those. All such painting has to fall between NewFrame and ImGui::Render.
    ui_->Paint(engine, *ImGui::GetBackgroundDrawList(),
               ScreenToImGui{float(framebufferHeight_), io.DisplayFramebufferScale});
    PaintApplicationLayers(engine.application(), engine.input(), *fonts_,
                           Vec2(float(framebufferWidth_), float(framebufferHeight_)));
    dev_->Paint(engine, scene_->stats());
    ImGui::Render();
    glViewport(0, 0, framebufferWidth_, framebufferHeight_);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

    // Resolving samples needs source and target rectangles of equal size, so it goes to the plain
    // buffer of the same dimensions first. That also leaves Capture an image it can read.
    if (msaaFramebuffer_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFramebuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
        glBlitFramebuffer(0, 0, framebufferWidth_, framebufferHeight_, 0, 0, framebufferWidth_,
                          framebufferHeight_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, framebufferWidth_, framebufferHeight_, 0, 0, drawableWidth_,
                      drawableHeight_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Taken before the swap, so waiting for the display is not counted. GL may still be working on
    // the frame, so this is the time spent issuing it.
    lastRenderSeconds_ = SecondsSince(start);
    SDL_GL_SwapWindow(window_);

    const uint64_t now = SDL_GetPerformanceCounter();
    // The first frame has no predecessor to measure from. Later ones run from swap to swap and so
    // include the engine's tick and any waiting.
    if (lastPresentTicks_) {
        lastFrameSeconds_ = double(now - lastPresentTicks_) / double(SDL_GetPerformanceFrequency());
        dev_->RecordFrame(lastFrameSeconds_);
    }
    lastPresentTicks_ = now;
}

void DesktopPresenter::Present() {
    if (attached_)
        Render(*attached_);
}

void DesktopPresenter::Run(Engine& engine) {
    Attach(engine);
    while (PumpEvents(engine)) {
        const uint64_t start = SDL_GetPerformanceCounter();
        engine.Tick();
        // Without vertical sync a requested frame rate is kept by waiting out the rest of the
        // frame; with it the display paces us.
        const int target = engine.application().targetFrameRate;
        // At a target of 60, a tick of 10 ms leaves 16.7 - 10 = 6.7 ms, and the delay is cut to 6
        // whole ones. A late frame gives a negative remainder, which the test keeps away from the
        // unsigned cast.
        if (target > 0 && SDL_GL_GetSwapInterval() == 0) {
            const double spare = 1.0 / target - SecondsSince(start);
            if (spare > 0.001)
                SDL_Delay(static_cast<Uint32>(spare * 1000.0));
        }
    }
    // Called while the window and the GL context still exist; those last until Close.
    engine.Shutdown();
}

// Reads back the last finished frame from the plain buffer, since glReadPixels cannot read a
// multisampled one. Before the first frame there is no buffer and the picture comes back empty.
Picture DesktopPresenter::Capture() const {
    Picture picture;
    if (!framebuffer_)
        return picture;
    SDL_GL_MakeCurrent(window_, glContext_);
    picture.width = framebufferWidth_;
    picture.height = framebufferHeight_;
    // Four bytes per pixel, computed as size_t so that large pictures do not overflow an int.
    const size_t row = size_t(picture.width) * 4;
    std::vector<uint8_t> raw(row * size_t(picture.height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    // Rows are packed without padding, to match the `row` stride used for the copy.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, picture.width, picture.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL's rows start at the bottom; pictures start at the top. The screen is opaque, whatever
    // the blending left in the alpha channel.
    picture.rgba.resize(raw.size());
    // In a picture 3 rows high, row 0 is copied from raw row 2 and row 2 from raw row 0.
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(&picture.rgba[size_t(y) * row], &raw[size_t(picture.height - 1 - y) * row],
                    row);
    // Alpha is the fourth byte of each pixel: indices 3, 7, 11 and so on.
    for (size_t i = 3; i < picture.rgba.size(); i += 4)
        picture.rgba[i] = 255;
    return picture;
}

// The overlay exists from a successful Open until Close; outside that time it reads as hidden.
bool DesktopPresenter::developerOverlayVisible() const {
    return dev_ && dev_->visible;
}

void DesktopPresenter::SetDeveloperOverlayVisible(bool visible) {
    // Before Open there is no overlay to hold the setting, so the call is dropped and not
    // remembered.
    if (dev_)
        dev_->visible = visible;
}

void DesktopPresenter::SetRecordingControls(RecordingControls controls) {
    // The controls are kept by the overlay itself, so they are lost on Close and must be set again
    // after a new Open.
    if (dev_)
        dev_->recording = std::move(controls);
}

}  // namespace engine::render
