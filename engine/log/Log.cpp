#include "engine/log/Log.h"

#include <spdlog/spdlog.h>

#include <atomic>
#include <deque>
#include <mutex>

namespace engine::log {
namespace {

constexpr size_t kMaxCaptured = 20000;

struct Capture {
    std::mutex mutex;
    std::deque<Line> lines;
};

Capture& GetCapture() {
    static Capture capture;
    return capture;
}

std::atomic<bool> gEnabled{true};
std::atomic<bool> gForced{false};

}  // namespace

void Write(Level level, std::string_view text) {
    {
        Capture& c = GetCapture();
        std::lock_guard lock(c.mutex);
        c.lines.push_back(Line{level, std::string(text)});
        if (c.lines.size() > kMaxCaptured)
            c.lines.pop_front();
    }
    if (!gEnabled.load(std::memory_order_relaxed) && !gForced.load(std::memory_order_relaxed))
        return;
    switch (level) {
        case Level::Info:
            spdlog::info("{}", text);
            break;
        case Level::Warning:
            spdlog::warn("{}", text);
            break;
        case Level::Error:
            spdlog::error("{}", text);
            break;
    }
}

void SetEnabled(bool enabled) {
    gEnabled.store(enabled, std::memory_order_relaxed);
}

void ForceEnabled(bool forced) { gForced.store(forced, std::memory_order_relaxed); }

bool Enabled() {
    return gEnabled.load(std::memory_order_relaxed);
}

std::vector<Line> Captured() {
    Capture& c = GetCapture();
    std::lock_guard lock(c.mutex);
    return {c.lines.begin(), c.lines.end()};
}

bool Contains(std::string_view fragment) {
    Capture& c = GetCapture();
    std::lock_guard lock(c.mutex);
    for (const Line& line : c.lines)
        if (line.text.find(fragment) != std::string::npos)
            return true;
    return false;
}

void ClearCaptured() {
    Capture& c = GetCapture();
    std::lock_guard lock(c.mutex);
    c.lines.clear();
}

}  // namespace engine::log
