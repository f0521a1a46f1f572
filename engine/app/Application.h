#pragma once

#include "engine/app/Device.h"
#include "engine/app/Overlays.h"
#include "engine/app/Placeholders.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Values for Application::sleepTimeout besides a number of seconds.
struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

// Facts and requests about the running game as a whole. The engine owns exactly one.
class Application {
  public:
    explicit Application(DeviceFacts device = ReadDeviceFacts());

    int targetFrameRate = -1;  // -1: the platform's default pacing
    int sleepTimeout = SleepTimeout::SystemSetting;
    int qualityLevel = 0;
    bool windowed = false;     // set once the desktop build has opened its window
    bool desktopLinks = true;  // off in a replay: links are kept, never handed to the desktop
    DeviceFacts device;

    // Opens a web link in the desktop browser. Only well-formed http and https links are
    // accepted (returns true); everything else is refused with a warning. Accepted links are
    // recorded, and handed to the desktop only when windowed, so headless runs never launch a
    // browser.
    bool OpenURL(std::string_view url);
    const std::vector<std::string>& OpenedUrls() const { return openedUrls; }

    void Quit() { quitRequested = true; }
    bool QuitRequested() const { return quitRequested; }

    // A short message over the game; a new one replaces the old. Counted down in real time, so
    // it still goes away while the game is paused.
    void ShowToast(std::string text, float seconds = 2.0f);
    std::optional<std::string> CurrentToast() const { return toastText; }
    // Called by the engine every frame with the unscaled frame time.
    void Update(float unscaledDeltaTime);

    // Full-screen layers over the game (shown ads, consent forms).
    Overlays& overlays() { return overlayList; }
    const Overlays& overlays() const { return overlayList; }
    // Boxes that stand for what simulated services show in part of the screen (banners).
    Placeholders& placeholders() { return placeholderList; }
    const Placeholders& placeholders() const { return placeholderList; }

    // The desktop presentation reports the display's real rate here; non-positive is ignored.
    void SetDisplayRefreshRate(int hz);

    // The program that opens links on the desktop ("xdg-open"); tests swap it out.
    void SetUrlOpenerProgram(std::string program) { urlOpenerProgram = std::move(program); }

  private:
    bool LaunchOpener(const std::string& url) const;

    std::vector<std::string> openedUrls;
    bool quitRequested = false;
    std::optional<std::string> toastText;
    float toastRemaining = 0.0f;
    std::string urlOpenerProgram = "xdg-open";
    Overlays overlayList;
    Placeholders placeholderList;
};

}  // namespace engine
