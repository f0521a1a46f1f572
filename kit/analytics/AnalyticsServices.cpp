#include "kit/analytics/AnalyticsServices.h"

namespace engine {}  // namespace engine
namespace kit::analytics {
using namespace ::engine;

AnalyticsServices::AnalyticsServices(Engine& engine)
    : scheduler_(engine, "attribution"),
      sink_([&engine] { return engine.RealNow(); }),
      events_(sink_),
      gameAnalytics_(sink_),
      attribution_(sink_, scheduler_) {}

}  // namespace kit::analytics
