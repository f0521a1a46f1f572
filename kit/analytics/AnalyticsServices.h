/*
 * Holds one engine's analytics services together with the sink they share, and runs the scheduler
 * handed to the attribution service once per frame.
 */
#pragma once

#include "kit/common/Namespaces.h"

#include "engine/core/Engine.h"
#include "kit/analytics/AnalyticsSink.h"
#include "kit/analytics/Attribution.h"
#include "kit/analytics/EventAnalytics.h"
#include "kit/analytics/GameAnalytics.h"
#include "kit/common/ServiceScheduler.h"

namespace kit::analytics {

// The analytics services of one engine and the sink they all report to.
class AnalyticsServices final : public EngineSystem {
  public:
    static AnalyticsServices& Of(Engine& engine) {
        return engine.GetOrCreateSystem<AnalyticsServices>();
    }

    explicit AnalyticsServices(Engine& engine);

    AnalyticsSink& sink() { return sink_; }
    EventAnalytics& events() { return events_; }
    GameAnalytics& gameAnalytics() { return gameAnalytics_; }
    Attribution& attribution() { return attribution_; }

    void BeginFrame() override { scheduler_.RunDue(); }

  private:
    // The scheduler and the sink must stay declared above the services that take them in the
    // constructor: members are built in this order and destroyed in reverse, so both outlive their
    // users.
    services::ServiceScheduler scheduler_;  // the attribution's answers
    AnalyticsSink sink_;
    EventAnalytics events_;
    GameAnalytics gameAnalytics_;
    Attribution attribution_;
};

}  // namespace kit::analytics
