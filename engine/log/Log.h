#pragma once

#include <spdlog/fmt/fmt.h>

#include <string>
#include <string_view>
#include <vector>

// Game-wide logging on spdlog. One switch turns the platform output off (a shipped build
// is silent), but every line is still captured in memory so scripts and tests can check
// what the game said.
namespace engine::log {

enum class Level { Info, Warning, Error };

void Write(Level level, std::string_view text);

template <typename... Args>
void Info(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::Info, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args>
void Warn(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::Warning, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args>
void Error(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::Error, fmt::format(format, std::forward<Args>(args)...));
}

// The platform log switch: false silences the information lines (capture goes on); warnings
// and errors always reach stderr.
void SetEnabled(bool enabled);
bool Enabled();
// A developer's run keeps the output on whatever the game switches (the --log flag).
void ForceEnabled(bool forced);

struct Line {
    Level level;
    std::string text;
};

// Lines written since start (or since ClearCaptured), oldest first; bounded so a long run
// cannot grow without limit.
std::vector<Line> Captured();
bool Contains(std::string_view fragment);
void ClearCaptured();

}  // namespace engine::log
