/*
 * Turns named events with text or number parameters into JSON records for the shared sink; the
 * single-parameter overloads wrap their pair in a list and leave the checks to the list overload.
 */
#include "kit/analytics/EventAnalytics.h"

#include "kit/common/Namespaces.h"

#include "engine/log/Log.h"
#include "kit/analytics/AnalyticsServices.h"
#include "kit/analytics/AnalyticsSink.h"

namespace kit::analytics {

EventAnalytics& EventAnalytics::Of(Engine& engine) {
    return AnalyticsServices::Of(engine).events();
}

void EventAnalytics::LogEvent(std::string_view name, std::string_view parameterName,
                              std::string_view parameterValue) {
    LogEvent(name, {EventParameter(std::string(parameterName), std::string(parameterValue))});
}

void EventAnalytics::LogEvent(std::string_view name, std::string_view parameterName,
                              double parameterValue) {
    LogEvent(name, {EventParameter(std::string(parameterName), parameterValue)});
}

void EventAnalytics::LogEvent(std::string_view name,
                              const std::vector<EventParameter>& parameters) {
    // Tested before the name, so an unnamed event logged while collection is off gives no warning.
    if (!collectionEnabled_)
        return;
    if (name.empty()) {
        log::Warn("Event analytics: an event without a name is dropped");
        return;
    }
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    // A number stays a JSON number and a text a string. A repeated name keeps its first place but
    // takes the last value: a=1, b=2, a=3 is recorded as a=3, b=2.
    for (const EventParameter& p : parameters)
        std::visit([&](const auto& value) { fields[p.name] = value; }, p.value);
    sink_.Record(kEventAnalytics, "event", std::string(name), std::move(fields));
}

}  // namespace kit::analytics
