#pragma once

#include "app/script/Script.h"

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

    // Stops early (exit 0) once the game clock passes this many seconds.
    void SetMaxSeconds(std::optional<double> seconds) { maxSeconds_ = seconds; }

    Outcome Run(const std::vector<Command>& commands);

    // Told of each write the script makes into the game that is not input (set-pref,
    // delete-pref, type), once it has been made.
    void SetWriteListener(std::function<void(const Command&)> listener) {
        writeListener_ = std::move(listener);
    }

  private:
    // Steps one frame; false when the run must stop (time limit, window closed, quit).
    bool Step();
    bool StepFor(double gameSeconds);
    bool StepForReal(double realSeconds);
    // Fingers from (x1, y1) to (x2, y2) on the reference canvas over game seconds.
    void Gesture(const std::vector<std::array<double, 4>>& fingers, double seconds);
    std::optional<std::string> Execute(const Command& c);  // an error text, or nothing
    std::optional<std::string> Expect(const Command& c);

    engine::Engine& engine_;
    Host host_;
    std::optional<double> maxSeconds_;
    bool stopped_ = false;
    std::function<void(const Command&)> writeListener_;
};

// Makes a set-pref, delete-pref or type command's write; an error text when it cannot.
std::optional<std::string> ApplyWrite(engine::Engine& engine, const Command& command);

// Compares a found value with an expected literal: numbers numerically (floats within 1e-4),
// strings and words as text. `found` is the found value as text.
bool Compare(const Literal& found, Op op, const Literal& expected);

}  // namespace citydrive::script
