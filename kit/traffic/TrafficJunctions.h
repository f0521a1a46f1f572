#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace kit {

class TrafficCar;
class TrafficNetwork;

// Right of way at the intersections (no signals): a car about to enter asks for the junction
// with the way it will take (the lane it comes on and the lane it leaves on) and goes only
// when that crosses the way of no car already in the junction, and of no waiting car that goes
// first. Among waiting cars: first come, first through; cars that come together yield to the
// one on their right, and a car turning left yields to oncoming traffic; should everyone at a
// junction be yielding to someone (four arriving at once), the one that came first, else the
// one that asked first, goes. Ways that do not cross (opposite cars both going straight, cars
// following each other in one lane, right turns clear of the cross traffic) share a junction.
class TrafficJunctions final : public engine::EngineSystem {
  public:
    explicit TrafficJunctions(engine::Engine& engine);
    static TrafficJunctions& Of(engine::Engine& engine) {
        return engine.GetOrCreateSystem<TrafficJunctions>();
    }

    // Seconds within which two arrivals count as together.
    float arrivalTie = 0.5f;
    // A car let go that has not entered within this many seconds loses its turn (something in
    // front held it) and asks again as a new arrival.
    float grantTimeout = 4.0f;

    // The car asks for junction `node`, coming on lane `from` and leaving on `to`, expected at
    // the line at `arrival` (game seconds; kept from its first ask until it has gone). True
    // when it may go; it then holds the junction until it leaves.
    bool Request(TrafficCar& car, const TrafficNetwork& network, int node, int from, int to,
                 double arrival, double now);
    // The car is inside the junction, asked or not: it holds it (others wait for it).
    void Enter(TrafficCar& car, const TrafficNetwork& network, int node, int from, int to);
    // The car has left the junction, or no longer wants it.
    void Leave(const TrafficCar& car, int node);
    void Forget(const TrafficCar& car);

    bool Holds(const TrafficCar& car, int node) const;
    int holders(int node) const;
    int waiting(int node) const;

  private:
    struct Entry {
        engine::Ref<TrafficCar> car;
        const TrafficCar* key = nullptr;
        int from = -1;
        int to = -1;
        double arrival = 0.0;
        uint64_t order = 0;
        bool holding = false;
        bool entered = false;
        double grantedAt = 0.0;
    };
    using Entries = std::vector<Entry>;

    Entries& At(int node);
    // Makes room for every junction of the network at once, so a car reaching a junction
    // nobody has asked for yet allocates nothing.
    void Prepare(const TrafficNetwork& network);
    Entry* Find(Entries& entries, const TrafficCar& car);
    void Prune(Entries& entries, double now);
    bool Crosses(const Entry& a, const Entry& b) const;
    bool YieldsTo(const Entry& a, const Entry& b) const;
    bool HeldUp(const Entries& entries, const Entry& a) const;  // by a waiting car first in turn

    const TrafficNetwork* network_ = nullptr;
    int preparedLanes_ = -1;  // the network's lane count when its junctions were made
    std::unordered_map<int, Entries> junctions_;  // by node; emptied lists keep their room
    uint64_t nextOrder_ = 0;
};

}  // namespace kit
