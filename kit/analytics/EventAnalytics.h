#pragma once

#include "kit/common/Namespaces.h"

#include "engine/core/Engine.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kit::analytics {

class AnalyticsSink;

// One parameter of a named event: a text or a number.
struct EventParameter {
    EventParameter(std::string name, std::string value)
        : name(std::move(name)), value(std::move(value)) {}
    EventParameter(std::string name, const char* value)
        : name(std::move(name)), value(std::string(value)) {}
    EventParameter(std::string name, double value) : name(std::move(name)), value(value) {}

    std::string name;
    std::variant<std::string, double> value;
};

// The event-analytics service: named events with optional parameters. Collection is on until
// switched off; events logged while it is off are dropped.
class EventAnalytics {
  public:
    static EventAnalytics& Of(Engine& engine);

    explicit EventAnalytics(AnalyticsSink& sink) : sink_(sink) {}

    void SetAnalyticsCollectionEnabled(bool enabled) { collectionEnabled_ = enabled; }
    bool collectionEnabled() const { return collectionEnabled_; }

    void LogEvent(std::string_view name) { LogEvent(name, std::vector<EventParameter>{}); }
    void LogEvent(std::string_view name, std::string_view parameterName,
                  std::string_view parameterValue);
    void LogEvent(std::string_view name, std::string_view parameterName, double parameterValue);
    // The parameters keep their order.
    void LogEvent(std::string_view name, const std::vector<EventParameter>& parameters);

  private:
    AnalyticsSink& sink_;
    bool collectionEnabled_ = true;
};

}  // namespace kit::analytics
