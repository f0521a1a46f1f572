#pragma once

#include "kit/common/Namespaces.h"

#include "kit/analytics/AnalyticsEvent.h"

#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit::analytics {

// Where every analytics service's events go: a JSON-lines file in the data directory (one
// object per line, written and handed to the system line by line, so a killed process loses
// at most the line it was writing) and an in-memory recorder that tests and scripts query.
// Safe to call from any thread.
class AnalyticsSink {
  public:
    static constexpr std::string_view kFileName = "analytics.jsonl";
    // The recorder keeps this many events, dropping the oldest, so a long run stays bounded.
    static constexpr size_t kMaxRecorded = 50000;

    // `now` gives the time each event is stamped with.
    explicit AnalyticsSink(std::function<double()> now);
    ~AnalyticsSink();
    AnalyticsSink(const AnalyticsSink&) = delete;
    AnalyticsSink& operator=(const AnalyticsSink&) = delete;

    // Appends to <dataDir>/analytics.jsonl from now on, creating the directory. A last line
    // cut by an earlier crash is dropped first, so the file stays valid lines. False (and
    // logged) when the file cannot be opened; events are still recorded in memory.
    bool OpenFile(const std::filesystem::path& dataDir);
    void CloseFile();
    std::optional<std::filesystem::path> filePath() const;

    void Record(std::string_view service, std::string_view kind, std::string name,
                nlohmann::ordered_json fields = nlohmann::ordered_json::object());

    // ---- The recorder ------------------------------------------------------------------
    std::vector<AnalyticsEvent> Events() const;
    std::vector<AnalyticsEvent> EventsNamed(std::string_view name) const;
    bool HasEvent(std::string_view name) const { return CountOf(name) > 0; }
    size_t CountOf(std::string_view name) const;
    void ClearRecorded();
    // Every recorded event as a JSON array (the end-of-run dump).
    nlohmann::ordered_json ToJson() const;

  private:
    bool WriteLine(const std::string& line);

    std::function<double()> now_;
    mutable std::mutex mutex_;
    int fd_ = -1;
    std::optional<std::filesystem::path> path_;
    bool writeFailed_ = false;
    std::deque<AnalyticsEvent> events_;
};

}  // namespace kit::analytics
