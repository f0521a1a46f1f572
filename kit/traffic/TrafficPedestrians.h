#pragma once

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"

#include <vector>

namespace kit {

struct TrafficCrossing;

// What the traffic asks of the people in the city: is anyone on this crossing now? A
// population that keeps its own people (a crowd, a spawner's members) answers for all of them
// by implementing this and registering with TrafficPedestrians; one person alone can instead
// carry a CrossingWalker. The traffic knows nothing else of them.
class PedestrianSource {
  public:
    virtual ~PedestrianSource() = default;
    virtual bool AnyoneOn(const TrafficCrossing& crossing) const = 0;
};

// The engine's register of the people the traffic stops for. Cars ask it only about the
// crossing ahead of them, and each crossing's answer is kept for the rest of the physics step,
// so a crossing that several cars wait at is looked at once.
class TrafficPedestrians final : public engine::EngineSystem {
  public:
    explicit TrafficPedestrians(engine::Engine& engine);
    static TrafficPedestrians& Of(engine::Engine& engine) {
        return engine.GetOrCreateSystem<TrafficPedestrians>();
    }

    // A source is asked while `owner` lives (so a destroyed population is never called) and
    // until it is removed.
    void AddSource(PedestrianSource& source, const engine::Object& owner);
    void RemoveSource(const PedestrianSource& source);
    // One person, by their transform (CrossingWalker does this while it is enabled).
    void AddWalker(engine::Transform& walker);
    void RemoveWalker(const engine::Transform& walker);

    // Anyone on crossing `index` of `crossings` (the network's list) now.
    bool Occupied(const std::vector<TrafficCrossing>& crossings, int index);

    void Simulate(float fixedDelta) override;

  private:
    struct Source {
        PedestrianSource* source;
        engine::Ref<engine::Object> owner;
    };
    struct Answer {
        const std::vector<TrafficCrossing>* network = nullptr;
        int crossing = -1;
        bool occupied = false;
    };
    bool Ask(const TrafficCrossing& crossing);

    std::vector<Source> sources_;
    std::vector<engine::Ref<engine::Transform>> walkers_;
    std::vector<Answer> answers_;  // this step's, cleared after each step
};

// A person the traffic stops for: registered with the engine's TrafficPedestrians while it is
// enabled. Put on the player's on-foot character and on anyone not kept by a source.
class CrossingWalker : public engine::Behaviour {
  protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace kit
