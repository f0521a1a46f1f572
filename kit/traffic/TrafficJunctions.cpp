/*
 * Keeps, for each intersection, a list of cars waiting for it or holding it, and decides which may
 * go. A car's first Request lists it as waiting; a later one makes it a holder once no holder's
 * way crosses its own and no crossing waiting car goes first, or when it breaks a deadlock. Enter
 * marks a car as inside, and Leave or Forget takes it off the list. Ways are compared through lane
 * headings, so Prepare has to store the network before any comparison.
 */
#include "kit/traffic/TrafficJunctions.h"

#include "kit/car/CarController.h"
#include "kit/traffic/TrafficCar.h"
#include "kit/traffic/TrafficNetwork.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

// Headings (degrees) that tell where a car comes from against another.
constexpr float kStraightWithin = TrafficNetwork::kStraightWithin;
constexpr float kTurnBackBeyond = TrafficNetwork::kTurnBackBeyond;
constexpr float kSameArmWithin = 45.0f;
constexpr float kOppositeBeyond = 135.0f;
// Room made once per junction, so a steady city's asks allocate nothing.
constexpr size_t kEntriesPerJunction = 8;

enum class Turn { Straight, Left, Right, Back };
enum class Arm { Same, Right, Opposite, Left };  // where b comes from, seen by a

Turn TurnOf(const TrafficNetwork& net, int from, int to) {
    const float change = net.HeadingChange(from, to);
    // Size is tested before sign, so the sign matters only from 35 to 150 degrees: -90 is a left
    // turn, -20 still straight, -170 turning back.
    if (std::abs(change) > kTurnBackBeyond)
        return Turn::Back;
    if (std::abs(change) < kStraightWithin)
        return Turn::Straight;
    return change < 0.0f ? Turn::Left : Turn::Right;
}

Arm ArmOf(const TrafficNetwork& net, int aFrom, int bFrom) {
    // b heading to a's left means it comes in from a's right.
    const float change = net.HeadingChange(aFrom, bFrom);
    if (std::abs(change) < kSameArmWithin)
        return Arm::Same;
    if (std::abs(change) > kOppositeBeyond)
        return Arm::Opposite;
    return change < 0.0f ? Arm::Right : Arm::Left;
}

// Whether a's way crosses b's, b coming from a's right (right-hand traffic).
bool CrossesFromRight(Turn a, Turn b) {
    // Say a heads north and b heads west. A right turn by a keeps clear of b, and a left turn by a
    // goes off west while b's right turn goes off north; the other pairings count as crossing.
    return a != Turn::Right && !(a == Turn::Left && b == Turn::Right);
}

}  // namespace

TrafficJunctions::TrafficJunctions(engine::Engine& /*engine*/) {}

TrafficJunctions::Entries& TrafficJunctions::At(int node) {
    auto [it, fresh] = junctions_.try_emplace(node);
    if (fresh)
        it->second.reserve(kEntriesPerJunction);
    return it->second;
}

void TrafficJunctions::Prepare(const TrafficNetwork& network) {
    if (network_ == &network && preparedLanes_ == network.laneCount())
        return;
    network_ = &network;
    preparedLanes_ = network.laneCount();
    for (const TrafficLane& lane : network.lanes()) {
        if (lane.fromNode >= 0)
            At(lane.fromNode);
        if (lane.toNode >= 0)
            At(lane.toNode);
    }
}

TrafficJunctions::Entry* TrafficJunctions::Find(Entries& entries, const TrafficCar& car) {
    // The key is an address used only for comparing. The reference must resolve to the same car
    // too, so an entry left by a destroyed car does not pass for a new car at that address.
    for (Entry& e : entries)
        if (e.key == &car && e.car.Get() == &car)
            return &e;
    return nullptr;
}

void TrafficJunctions::Prune(Entries& entries, double now) {
    std::erase_if(entries, [](const Entry& e) {
        const TrafficCar* car = e.car.Get();
        return !car || car != e.key || !car->isActiveAndEnabled();
    });
    // With the 4 s timeout, a grant given at 20.0 still holds at 24.0, but at 24.1 the car waits
    // again with arrival 24.1 and a new order. A car that has entered keeps its hold however long
    // it stands there.
    for (Entry& e : entries)
        if (e.holding && !e.entered && now - e.grantedAt > grantTimeout) {
            e.holding = false;
            e.arrival = now;
            e.order = nextOrder_++;
        }
}

bool TrafficJunctions::Crosses(const Entry& a, const Entry& b) const {
    const TrafficNetwork& net = *network_;
    if (a.from == b.from)
        return false;  // one behind the other in a lane
    if (a.to == b.to)
        return true;  // into the same lane
    const Turn ta = TurnOf(net, a.from, a.to), tb = TurnOf(net, b.from, b.to);
    const Arm arm = ArmOf(net, a.from, b.from);
    if (arm == Arm::Same)
        return ta == Turn::Back || tb == Turn::Back;
    if (ta == Turn::Back || tb == Turn::Back)
        return true;
    switch (arm) {
        case Arm::Opposite:
            // Two left turns pass each other, and so do two ways without one; a single left turn
            // cuts across the oncoming way.
            return (ta == Turn::Left) != (tb == Turn::Left);
        case Arm::Right:
            return CrossesFromRight(ta, tb);
        // Seen from b, a comes from the right, so the same rule serves with the two swapped.
        case Arm::Left:
            return CrossesFromRight(tb, ta);
        case Arm::Same:
            break;
    }
    return false;
}

bool TrafficJunctions::YieldsTo(const Entry& a, const Entry& b) const {
    // With a tie of 0.5 s, arrivals at 10.0 and 10.6 are settled by time, 10.0 and 10.4 by the
    // arms below. Ties do not chain (10.0, 10.4, 10.8), and yielding to the right can run in a
    // circle, so Request needs its own way out.
    if (b.arrival < a.arrival - arrivalTie)
        return true;
    if (a.arrival < b.arrival - arrivalTie)
        return false;
    const TrafficNetwork& net = *network_;
    const Arm arm = ArmOf(net, a.from, b.from);
    if (arm == Arm::Right)
        return true;
    if (arm == Arm::Left)
        return false;
    if (arm == Arm::Opposite) {
        const bool aLeft = TurnOf(net, a.from, a.to) == Turn::Left;
        const bool bLeft = TurnOf(net, b.from, b.to) == Turn::Left;
        if (aLeft != bLeft)
            return aLeft;
    }
    // No two entries share an order, so exactly one of the pair yields.
    return b.order < a.order;
}

bool TrafficJunctions::HeldUp(const Entries& entries, const Entry& a) const {
    for (const Entry& b : entries)
        if (&b != &a && !b.holding && Crosses(a, b) && YieldsTo(a, b))
            return true;
    return false;
}

bool TrafficJunctions::Request(TrafficCar& car, const TrafficNetwork& network, int node, int from,
                               int to, double arrival, double now) {
    Prepare(network);
    Entries& entries = At(node);
    // Must come before Find: erasing entries would leave self pointing at the wrong one, and this
    // car's own expired grant has to be taken back before holding is tested.
    Prune(entries, now);
    Entry* self = Find(entries, car);
    if (!self) {
        entries.push_back(Entry{&car, &car, from, to, arrival, nextOrder_++, false, false, 0.0});
        // Not in the step it comes: everyone who comes in that step is known before a turn
        // is given, so the rule, not the order of asking, decides.
        return false;
    } else if (self->to != to || self->from != from) {
        self->from = from;
        self->to = to;
    }
    if (self->holding)
        return true;
    for (const Entry& other : entries)
        if (&other != self && other.holding && Crosses(*self, other))
            return false;
    bool go = !HeldUp(entries, *self);
    if (!go) {
        // Everyone yielding to someone, nobody inside: the first to come goes.
        const bool anyoneInside =
            std::any_of(entries.begin(), entries.end(), [](const Entry& e) { return e.holding; });
        const bool allHeld = std::all_of(entries.begin(), entries.end(),
                                         [&](const Entry& e) { return HeldUp(entries, e); });
        // Four cars going straight from four arms within the tie each yield to the one on their
        // right, so nobody would move. The earliest arrival is picked, then the lowest order; if
        // that is another car, this one is refused and the picked one goes when it asks itself.
        if (!anyoneInside && allHeld) {
            const Entry* first = &*std::min_element(
                entries.begin(), entries.end(), [](const Entry& x, const Entry& y) {
                    return x.arrival != y.arrival ? x.arrival < y.arrival : x.order < y.order;
                });
            go = first == self;
        }
    }
    if (go) {
        self->holding = true;
        self->grantedAt = now;
    }
    return go;
}

void TrafficJunctions::Enter(TrafficCar& car, const TrafficNetwork& network, int node, int from,
                             int to) {
    Prepare(network);
    Entries& entries = At(node);
    Entry* self = Find(entries, car);
    if (!self) {
        // The arrival of 0.0 decides nothing: the entry becomes a holder at once, HeldUp skips
        // holders, and Prune does not turn an entered car back into a waiting one.
        entries.push_back(Entry{&car, &car, from, to, 0.0, nextOrder_++, false, false, 0.0});
        self = &entries.back();
    }
    self->holding = true;
    self->entered = true;
}

void TrafficJunctions::Leave(const TrafficCar& car, int node) {
    auto found = junctions_.find(node);
    if (found != junctions_.end())
        std::erase_if(found->second, [&](const Entry& e) { return e.key == &car; });
}

void TrafficJunctions::Forget(const TrafficCar& car) {
    for (auto& [node, entries] : junctions_)
        std::erase_if(entries, [&](const Entry& e) { return e.key == &car; });
}

bool TrafficJunctions::Holds(const TrafficCar& car, int node) const {
    auto found = junctions_.find(node);
    if (found == junctions_.end())
        return false;
    for (const Entry& e : found->second)
        if (e.key == &car && e.holding)
            return true;
    return false;
}

// Counts the list as it stands. Pruning happens in Request, so an expired grant still counts until
// the next ask at this node.
int TrafficJunctions::holders(int node) const {
    auto found = junctions_.find(node);
    return found == junctions_.end() ? 0
                                     : int(std::count_if(found->second.begin(), found->second.end(),
                                                         [](const Entry& e) { return e.holding; }));
}

int TrafficJunctions::waiting(int node) const {
    auto found = junctions_.find(node);
    return found == junctions_.end()
               ? 0
               : int(std::count_if(found->second.begin(), found->second.end(),
                                   [](const Entry& e) { return !e.holding; }));
}

}  // namespace kit
