/*
 * Records every log line in a bounded in-memory list and then sends it to the platform output.
 * Information lines pass only if one of two flags allows it, while warnings and errors go to a
 * separate logger regardless. The query functions read the list under the same mutex that Write
 * takes, so they may be called from other threads.
 */
#include "engine/log/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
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

// Warnings and errors have their own logger on stderr, which the switch never silences: it
// quiets the game's chatter, not its failures.
spdlog::logger& FailureLogger() {
    // Never destroyed: a line may still be written while other statics are torn down.
    static auto* logger =
        new spdlog::logger("citydrive", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    return *logger;
}

}  // namespace

void Write(Level level, std::string_view text) {
    {
        // This scope releases the lock before any output, so a slow sink does not hold up other
        // threads' captures or queries.
        Capture& c = GetCapture();
        std::lock_guard lock(c.mutex);
        c.lines.push_back(Line{level, std::string(text)});
        if (c.lines.size() > kMaxCaptured)
            c.lines.pop_front();
    }
    switch (level) {
        case Level::Info:
            // Relaxed order is enough because the flags guard no other data. The "{}" format keeps
            // braces inside the text from being parsed as placeholders.
            if (gEnabled.load(std::memory_order_relaxed) || gForced.load(std::memory_order_relaxed))
                spdlog::info("{}", text);
            break;
        case Level::Warning:
            FailureLogger().warn("{}", text);
            break;
        case Level::Error:
            FailureLogger().error("{}", text);
            break;
    }
}

void SetEnabled(bool enabled) {
    gEnabled.store(enabled, std::memory_order_relaxed);
}

void ForceEnabled(bool forced) {
    gForced.store(forced, std::memory_order_relaxed);
}

// Reports the game's own switch only; information lines may still be printed while this is false
// if output is forced.
bool Enabled() {
    return gEnabled.load(std::memory_order_relaxed);
}

std::vector<Line> Captured() {
    Capture& c = GetCapture();
    std::lock_guard lock(c.mutex);
    return {c.lines.begin(), c.lines.end()};
}

// Searches line by line, so a fragment cannot match across two lines, and lines already pushed out
// by the limit are not found.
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
