#pragma once

#include "kit/common/Namespaces.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace kit::analytics {

// The services that report to the sink, as written in each line's "service".
inline constexpr std::string_view kEventAnalytics = "event-analytics";
inline constexpr std::string_view kGameAnalytics = "game-analytics";
inline constexpr std::string_view kAttribution = "attribution";

// One event a service received: when (real seconds of the run), which service, what kind
// ("event", "ad", "progression", "design", "error", "impression"), its name and its fields in
// the order they were given.
struct AnalyticsEvent {
    double time = 0.0;
    std::string service;
    std::string kind;
    std::string name;
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();

    nlohmann::ordered_json ToJson() const {
        return {{"time", time},
                {"service", service},
                {"kind", kind},
                {"name", name},
                {"fields", fields}};
    }
    // Nothing when the value is not an event line.
    static std::optional<AnalyticsEvent> FromJson(const nlohmann::ordered_json& value);
};

inline std::optional<AnalyticsEvent> AnalyticsEvent::FromJson(const nlohmann::ordered_json& v) {
    if (!v.is_object() || !v.contains("time") || !v["time"].is_number() || !v.contains("service") ||
        !v["service"].is_string() || !v.contains("kind") || !v["kind"].is_string() ||
        !v.contains("name") || !v["name"].is_string() || !v.contains("fields") ||
        !v["fields"].is_object())
        return std::nullopt;
    return AnalyticsEvent{v["time"].get<double>(), v["service"].get<std::string>(),
                          v["kind"].get<std::string>(), v["name"].get<std::string>(), v["fields"]};
}

}  // namespace kit::analytics
