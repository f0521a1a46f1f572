// Opens a 1280x720 window on the render demo, runs 120 frames, writes screenshots and checks
// what they show. Run under a virtual display (run_under_xvfb.sh); prints the frame times.

#include "engine/core/Engine.h"
#include "engine/input/KeyCode.h"
#include "engine/time/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "render/DesktopPresenter.h"
#include "tests/render/smoke/DemoScene.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <numeric>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace engine;
using render::Picture;

// Shared tally: Check adds to it and main turns it into the exit code. A failed check doesn't stop
// the run, so later steps must cope with what an earlier one found missing.
int failures = 0;

void Check(bool ok, const std::string& what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    if (!ok)
        ++failures;
}

struct Pixel {
    int r, g, b;
};

// Rows are packed without padding, four bytes a pixel, and alpha is dropped. In a picture 1280
// wide, pixel (3, 2) starts at byte (2 * 1280 + 3) * 4 = 10252. The caller keeps x and y inside
// the picture.
Pixel At(const Picture& p, int x, int y) {
    const uint8_t* px = &p.rgba[(size_t(y) * p.width + x) * 4];
    return {px[0], px[1], px[2]};
}

// Where the pixels matching `match` are: how many, and their mean position (y from the top).
struct Spot {
    long count = 0;
    double x = 0.0, y = 0.0;
};

Spot Find(const Picture& p, const std::function<bool(Pixel)>& match) {
    Spot s;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (match(At(p, x, y))) {
                ++s.count;
                s.x += x;
                s.y += y;
            }
    // Without a match the position stays at 0, 0, so callers have to look at the count before
    // trusting it.
    if (s.count) {
        s.x /= double(s.count);
        s.y /= double(s.count);
    }
    return s;
}

// Packs red, green and blue into one integer as the set's key, so (1, 2, 3) becomes 197121; pixels
// that differ only in alpha count as one colour.
size_t DistinctColours(const Picture& p) {
    std::set<uint32_t> seen;
    for (size_t i = 0; i + 3 < p.rgba.size(); i += 4)
        seen.insert(uint32_t(p.rgba[i]) | uint32_t(p.rgba[i + 1]) << 8 |
                    uint32_t(p.rgba[i + 2]) << 16);
    return seen.size();
}

// Averages over x0 to x1 and y0 to y1, the end values excluded, with the Rec. 709 weights applied
// to the stored channel values. The result runs from 0 to 255, and an empty area gives 0.
double MeanLuminance(const Picture& p, int x0, int y0, int x1, int y1) {
    double sum = 0.0;
    long n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Pixel c = At(p, x, y);
            sum += 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
            ++n;
        }
    return n ? sum / double(n) : 0.0;
}

// Takes a copy because it sorts. Picks the nearest rank without interpolating: for 110 values and
// q = 0.95, 0.95 * 109 + 0.5 = 104.05 gives index 104, and q = 1 gives the largest.
double Percentile(std::vector<double> v, double q) {
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * double(v.size() - 1) + 0.5))];
}

// Keeps folder and extension: render_smoke.png with "_dev" becomes render_smoke_dev.png.
std::filesystem::path Sibling(const std::filesystem::path& path, const std::string& suffix) {
    return path.parent_path() / (path.stem().string() + suffix + path.extension().string());
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path out = argc > 1 ? argv[1] : "render_smoke.png";
    constexpr int kFrames = 120;
    constexpr double kStep = 1.0 / 60.0;

    // Scene time moves only through Advance, so 120 frames are 2 s of animation however slowly
    // they render. The frame timings read the steady clock instead.
    auto clock = std::make_shared<ManualClock>();
    Engine::Options options;
    options.clock = clock;
    Engine engine(std::move(options));

    render::DesktopPresenter presenter;
    render::WindowOptions window;
    window.width = 1280;
    window.height = 720;
    window.title = "citydrive render smoke test";
    window.vsync = false;  // measure the frame, not the display
    if (!presenter.Open(window)) {
        std::fprintf(stderr, "render_smoke: no window could be opened (see the log above)\n");
        return 1;
    }
    presenter.Attach(engine);
    engine.sceneRegistry().Add("RenderDemo", testing::BuildRenderDemo);
    engine.LoadSceneNow("RenderDemo");

    std::vector<double> frameMs, renderMs;
    for (int i = 0; i < kFrames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        // A false return ends the loop early, and the shorter list of times then fails the frame
        // count check.
        if (!presenter.PumpEvents(engine))
            break;
        clock->Advance(kStep);
        engine.Tick();  // the presenter draws in the frame's present step
        frameMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        renderMs.push_back(presenter.lastRenderSeconds() * 1000.0);
    }
    Check(static_cast<int>(frameMs.size()) == kFrames, "ran 120 frames");
    Check(engine.application().windowed, "the application knows it is windowed");

    // Holds the last frame of the loop and serves as the baseline for both overlay pictures
    // further down.
    const Picture shot = presenter.Capture();
    Check(shot.width == presenter.drawableWidth() && shot.height == presenter.drawableHeight(),
          "the screenshot is the window's size (" + std::to_string(shot.width) + "x" +
              std::to_string(shot.height) + ")");
    // The order matters: file_size throws for a missing file, so it is asked only after the write
    // reports success.
    Check(render::WritePng(shot, out) && std::filesystem::file_size(out) > 0,
          "wrote " + out.string());
    const size_t colours = DistinctColours(shot);
    Check(colours > 64, "the picture is not one colour (" + std::to_string(colours) + " colours)");

    // The unlit markers: red right of the camera, blue left of it, green above the middle.
    const Spot red = Find(shot, [](Pixel c) { return c.r > 200 && c.g < 60 && c.b < 60; });
    const Spot blue = Find(shot, [](Pixel c) { return c.b > 200 && c.r < 60 && c.g < 60; });
    const Spot green = Find(shot, [](Pixel c) { return c.g > 200 && c.r < 60 && c.b < 60; });
    Check(red.count > 100 && red.x > shot.width * 0.5,
          "the marker at camera-right is on the right half (x " + std::to_string(int(red.x)) + ")");
    // The count is tested as well because a marker that isn't found has position 0, 0, which would
    // pass for the left half here and the top half below.
    Check(blue.count > 100 && blue.x < shot.width * 0.5,
          "the marker at camera-left is on the left half (x " + std::to_string(int(blue.x)) + ")");
    Check(green.count > 100 && green.y < shot.height * 0.5,
          "the marker above is on the top half (y " + std::to_string(int(green.y)) + ")");
    // The canvas: a dark bar across the top with white title text on it.
    const int bar = shot.height * 100 / 1080;
    // At 720 rows the bar is 66 pixels high and the upper 49 are measured, which keeps its lower
    // edge out. The white title raises the mean a little, hence a limit well above the bar's own
    // darkness.
    Check(MeanLuminance(shot, 0, 0, shot.width, bar * 3 / 4) < 100.0,
          "the canvas's top bar is drawn over the sky");
    const Spot text = Find(shot, [](Pixel c) { return c.r > 220 && c.g > 220 && c.b > 220; });
    Check(text.count > 200, "texts are drawn (" + std::to_string(text.count) + " white pixels)");

    // A white label on a white plate still reads: its letters have a dark rim.
    if (GameObject* marking = engine.Find("Canvas/Marking")) {
        // The rectangle counts y from the bottom and the picture from the top, so the rows are
        // flipped: at 1280x720 the plate covers y 110 to 210, read as rows 512 to 607. The inset
        // of 2 pixels keeps the background at the edges from counting as rim.
        const Rect r = marking->GetComponent<RectTransform>()->ScreenRect();
        long dark = 0;
        for (int y = shot.height - int(r.max().y) + 2; y < shot.height - int(r.y) - 2; ++y)
            for (int x = int(r.x) + 2; x < int(r.max().x) - 2; ++x) {
                const Pixel c = At(shot, x, y);
                dark += c.r + c.g + c.b < 150 ? 1 : 0;
            }
        Check(dark > 300,
              "a white label on white has a dark rim (" + std::to_string(dark) + " dark pixels)");
    } else {
        Check(false, "the demo has its white plate");
    }

    // A player's click and key press, as SDL delivers them, reach the UI and the input.
    auto frame = [&] {
        // Events are pumped before the tick so that what was just pushed is handled in the same
        // frame.
        presenter.PumpEvents(engine);
        clock->Advance(kStep);
        engine.Tick();
    };
    // A counter rather than a flag: the check wants exactly one, so a click that fires twice fails
    // too.
    int clicks = 0;
    GameObject* play = engine.Find("Canvas/Play");
    Check(play != nullptr, "the demo has its Play button");
    if (play) {
        play->GetComponent<Button>()->onClick.AddListener([&clicks] { ++clicks; });
        const Vec2 centre = play->GetComponent<RectTransform>()->ScreenRect().center();
        const int x = static_cast<int>(centre.x);
        // At 1280x720 the button's centre is about 133 across and 66 up, which gives SDL the point
        // (133, 654).
        const int y = presenter.drawableHeight() - static_cast<int>(centre.y);  // SDL is y-down
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
        // SDL_Event is a union, so clearing it keeps the motion fields from showing through as
        // button fields.
        e = SDL_Event{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
        // The press gets a tick of its own before the release is pushed. The release then reuses
        // the same event, and so the same position.
        frame();
        e.type = SDL_MOUSEBUTTONUP;
        e.button.state = SDL_RELEASED;
        SDL_PushEvent(&e);
        frame();
        frame();
    }
    Check(clicks == 1,
          "a mouse click on the Play button clicks it (" + std::to_string(clicks) + " clicks)");
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    // Only the key symbol is filled in; the scancode stays zero. SDLK_n is the character code of a
    // lower-case n, the 110 in the message.
    key.key.keysym.sym = SDLK_n;
    key.key.state = SDL_PRESSED;
    SDL_PushEvent(&key);
    frame();
    Check(engine.input().GetKeyDown(KeyCode::N) && engine.input().GetKey("N"),
          "the N key reaches the input as key code 110");
    key.type = SDL_KEYUP;
    key.key.state = SDL_RELEASED;
    SDL_PushEvent(&key);
    frame();
    Check(!engine.input().GetKey(KeyCode::N), "and its release too");

    // The developer overlay and an application overlay, each in a picture of its own.
    presenter.SetDeveloperOverlayVisible(true);
    for (int i = 0; i < 3; ++i) {
        presenter.PumpEvents(engine);
        clock->Advance(kStep);
        engine.Tick();
    }
    const Picture dev = presenter.Capture();
    render::WritePng(dev, Sibling(out, "_dev"));
    Check(dev.rgba != shot.rgba, "the developer overlay shows");
    // Hidden again so that the darkness measured next comes from the application overlay alone.
    presenter.SetDeveloperOverlayVisible(false);

    bool closed = false;
    Overlays& overlays = engine.application().overlays();
    // The callback only notes the request and doesn't hide anything, so the returned id is kept
    // for the Hide call at the end.
    const uint64_t ad = overlays.Show(Overlay{0, "Advertisement", "Advertisement",
                                              "A stand-in for a full-screen ad.", 5.0f, true,
                                              [&] { closed = true; }});
    for (int i = 0; i < 3; ++i) {
        presenter.PumpEvents(engine);
        clock->Advance(kStep);
        engine.Tick();
    }
    const Picture covered = presenter.Capture();
    render::WritePng(covered, Sibling(out, "_overlay"));
    // Compared with the uncovered picture rather than a fixed level: if that averages 120, this
    // one must stay below 72.
    Check(MeanLuminance(covered, 0, 0, covered.width, covered.height) <
              MeanLuminance(shot, 0, 0, shot.width, shot.height) * 0.6,
          "the overlay covers the game");
    // Asked before any click, so that the flag found set later can be put down to the close
    // button.
    Check(!closed, "the overlay was not closed without a click");
    // The close button sits in the top-right corner; the developer UI reads the real pointer,
    // so move it there rather than only sending events.
    {
        // Both offsets are shares of the height, so the window's width doesn't change them: at
        // 1280x720 the point is (1194, 43).
        const int x = presenter.drawableWidth() - presenter.drawableHeight() * 12 / 100;
        const int y = presenter.drawableHeight() * 6 / 100;
        SDL_RaiseWindow(presenter.window());
        SDL_WarpMouseInWindow(presenter.window(), x, y);
        // Lets the UI see the pointer in its new place before the button goes down.
        frame();
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
        frame();
        e.type = SDL_MOUSEBUTTONUP;
        e.button.state = SDL_RELEASED;
        SDL_PushEvent(&e);
        frame();
        frame();
    }
    Check(closed, "the overlay's close button asks its owner to close it");
    overlays.Hide(ad);

    // Warm-up frames (shader compiles, first uploads) are left out of the figures.
    const std::vector<double> steady(frameMs.begin() + std::min<size_t>(10, frameMs.size()),
                                     frameMs.end());
    // Ten of 120 frames are dropped, leaving 110. A run cut short at ten or fewer leaves none, and
    // the mean is then 0 instead of a division by zero.
    const double mean =
        steady.empty() ? 0.0 : std::accumulate(steady.begin(), steady.end(), 0.0) / steady.size();
    // The render median covers every recorded frame, warm-up included; a few slow ones at the
    // start hardly move a median.
    std::printf(
        "frame time over %zu frames after warm-up: mean %.2f ms, median %.2f ms, p95 %.2f ms, "
        "max %.2f ms (render %.2f ms median); first frame %.2f ms\n",
        steady.size(), mean, Percentile(steady, 0.5), Percentile(steady, 0.95),
        Percentile(steady, 1.0), Percentile(renderMs, 0.5), frameMs.empty() ? 0.0 : frameMs[0]);

    // Detached while the engine is still running, because the presenter draws from inside the
    // engine's frame.
    presenter.Detach();
    engine.Shutdown();
    std::printf("%s\n", failures ? "render smoke test FAILED" : "render smoke test passed");
    // Returns 1 rather than the tally: POSIX systems keep only the low 8 bits of an exit status,
    // so 256 failures would read as success.
    return failures ? 1 : 0;
}
