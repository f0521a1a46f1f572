#pragma once

#include "app/script/Script.h"
#include "engine/core/Types.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace citydrive::script {

// What the runner needs from the program around it: running frames, and the pieces that
// depend on the presentation and on the UI layer.
struct Host {
    std::function<void()> step;  // one frame (headless: virtual time; windowed: real time)
    std::function<bool()> keepRunning = [] { return true; };  // false once the window closes
    // Each returns an error text, or nothing on success.
    std::function<std::optional<std::string>(const std::string& path)> screenshot;
};

struct Outcome {
    int exitCode = 0;     // 0 done, 1 an expectation failed
    std::string message;  // what failed, naming the line
    bool quit = false;    // the script said quit
};

class Runner {
  public:
    Runner(engine::Engine& engine, Host host) : engine_(engine), host_(std::move(host)) {}

    // A hard limit on the run: it stops (exit 0) once this many seconds have passed of the
    // game's clock or of real time, whichever comes first, so a stopped clock cannot hold it.
    void SetMaxSeconds(std::optional<double> seconds) { maxSeconds_ = seconds; }

    // Runs the commands in order; an empty list ends at once.
    Outcome Run(const std::vector<Command>& commands);
    // Plays until the game quits, the window closes or the time limit passes.
    Outcome PlayUntilQuit();

    // A command still running after this much real time (virtual time headless) has hung; it
    // fails the run.
    static constexpr double kWatchdogSeconds = 24 * 3600.0;

    // Told of each write the script makes into the game that is not input (set-pref,
    // delete-pref, type, the start of a load-scene), once it has been made.
    void SetWriteListener(std::function<void(const Command&)> listener) {
        writeListener_ = std::move(listener);
    }

  private:
    enum class Progress { Done, Stopped, Hung };
    // Steps one frame; false when the run must stop (time limit, window closed, quit).
    bool Step();
    // Steps until `seconds` have passed on the game clock. While the clock stands still (time
    // scale 0: pause panels, the stopped clock, death and objective panels) the frames count by
    // their real time instead, so a wait always ends. `during(t)` runs before each frame with
    // the share of the span done.
    Progress StepFor(double seconds, const std::function<void(double)>& during = {});
    Progress StepForReal(double realSeconds);
    // Fingers from (x1, y1) to (x2, y2) on the reference canvas over game seconds.
    Progress Gesture(const std::vector<std::array<double, 4>>& fingers, double seconds);
    std::optional<std::string> Execute(const Command& c);  // an error text, or nothing
    std::optional<std::string> Expect(const Command& c);
    std::optional<std::string> ExpectEvent(const Command& c);
    std::optional<std::string> ExpectVisible(const Command& c);
    std::optional<std::string> LoadScene(const Command& c);
    std::optional<std::string> Ended(Progress progress) const;

    engine::Engine& engine_;
    Host host_;
    std::optional<double> maxSeconds_;
    bool stopped_ = false;
    std::function<void(const Command&)> writeListener_;
    std::optional<engine::Vec2> touch_;  // where touch-down put the finger, until touch-up
};

// Makes a set-pref, delete-pref, type or load-scene command's write; an error text when it
// cannot.
std::optional<std::string> ApplyWrite(engine::Engine& engine, const Command& command);

// Sends the scene loader at work (or the scene's own, or the engine when there is none) to the
// scene; an error text for a scene the build does not have.
std::optional<std::string> StartSceneLoad(engine::Engine& engine, const std::string& name);

// Compares a found value with an expected literal: numbers numerically (floats within 1e-4),
// strings and words as text. `found` is the found value as text.
bool Compare(const Literal& found, Op op, const Literal& expected);

}  // namespace citydrive::script
