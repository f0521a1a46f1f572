#pragma once

#include "kit/common/Namespaces.h"

#include "kit/analytics/AnalyticsEvent.h"

#include <filesystem>
#include <vector>

namespace kit::analytics {

// An analytics.jsonl file as read back.
struct AnalyticsLog {
    bool readable = false;
    std::vector<AnalyticsEvent> events;
    // The last line was cut (the writer was killed in the middle of it) and was skipped.
    bool cutLastLine = false;
    // 1-based numbers of complete lines that are not event objects: real damage, not a crash.
    std::vector<int> badLines;
};

AnalyticsLog ReadAnalyticsLog(const std::filesystem::path& file);

}  // namespace kit::analytics
