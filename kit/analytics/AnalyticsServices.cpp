/*
 * Wires the services to one shared sink, which stamps events with the engine's real time.
 */
#include "kit/analytics/AnalyticsServices.h"

#include "kit/common/Namespaces.h"

namespace kit::analytics {

AnalyticsServices::AnalyticsServices(Engine& engine)
    : scheduler_(engine, "attribution"),
      sink_([&engine] { return engine.RealNow(); }),
      events_(sink_),
      gameAnalytics_(sink_),
      attribution_(sink_, scheduler_) {}

}  // namespace kit::analytics
