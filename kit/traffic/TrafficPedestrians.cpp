/*
 * Answers whether anyone is on a pedestrian crossing, from single walkers and from registered
 * sources. Occupied looks in this step's answers first and calls Ask when there is none; Simulate
 * empties the answers, so a person who steps on after the first ask is noticed in the next step.
 */
#include "kit/traffic/TrafficPedestrians.h"

#include "engine/core/Transform.h"
#include "kit/traffic/TrafficNetwork.h"

#include <algorithm>

namespace kit {

namespace {
// Room made once for the step's answers and the walkers, so play does not grow them.
constexpr size_t kAnswers = 64;
constexpr size_t kWalkers = 512;
}  // namespace

TrafficPedestrians::TrafficPedestrians(engine::Engine& /*engine*/) {
    answers_.reserve(kAnswers);
    walkers_.reserve(kWalkers);
}

void TrafficPedestrians::AddSource(PedestrianSource& source, const engine::Object& owner) {
    // Registering a source again replaces its owner instead of listing it twice.
    RemoveSource(source);
    sources_.push_back({&source, engine::Ref<engine::Object>(const_cast<engine::Object*>(&owner))});
}

void TrafficPedestrians::RemoveSource(const PedestrianSource& source) {
    std::erase_if(sources_, [&](const Source& s) { return s.source == &source; });
}

void TrafficPedestrians::AddWalker(engine::Transform& walker) {
    for (const auto& w : walkers_)
        if (w.Get() == &walker)
            return;
    walkers_.emplace_back(&walker);
}

// References to walkers that no longer exist are dropped along the way.
void TrafficPedestrians::RemoveWalker(const engine::Transform& walker) {
    std::erase_if(walkers_, [&](const engine::Ref<engine::Transform>& w) {
        return !w || w.Get() == &walker;
    });
}

bool TrafficPedestrians::Ask(const TrafficCrossing& crossing) {
    // Walkers come first, and one hit spares asking the sources. The null test is needed because
    // dead references stay listed until some RemoveWalker call.
    for (const auto& w : walkers_)
        if (const engine::Transform* t = w.Get(); t && crossing.Contains(t->position()))
            return true;
    // Must precede the loop: the source is a raw pointer, and its owner's reference is what tells
    // whether it may still be called.
    std::erase_if(sources_, [](const Source& s) { return !s.owner; });
    for (const Source& s : sources_)
        if (s.source->AnyoneOn(crossing))
            return true;
    return false;
}

bool TrafficPedestrians::Occupied(const std::vector<TrafficCrossing>& crossings, int index) {
    if (index < 0 || index >= int(crossings.size()))
        return false;
    // The list's address is part of the match, so equal indices in two networks keep separate
    // answers.
    for (const Answer& a : answers_)
        if (a.network == &crossings && a.crossing == index)
            return a.occupied;
    const bool occupied = Ask(crossings[size_t(index)]);
    answers_.push_back({&crossings, index, occupied});
    return occupied;
}

void TrafficPedestrians::Simulate(float) {
    // FixedUpdate has run for this step: the next step asks afresh.
    answers_.clear();
}

void CrossingWalker::OnEnable() {
    TrafficPedestrians::Of(engine()).AddWalker(transform());
}

void CrossingWalker::OnDisable() {
    TrafficPedestrians::Of(engine()).RemoveWalker(transform());
}

}  // namespace kit
