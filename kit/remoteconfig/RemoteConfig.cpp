/*
 * Carries remote values through two stages: a successful Fetch stores them in fetched_, and
 * Activate copies them to active_, where GetValue looks before defaults_. The state changes sit in
 * jobs handed to scheduler_, whose due work BeginFrame runs, and each job reports through
 * Complete. Call Activate from Fetch's callback: issued right after Fetch, its zero-delay job can
 * come due before the fetch latency has passed and report false.
 */
#include "kit/remoteconfig/RemoteConfig.h"

#include "kit/common/Namespaces.h"

#include "engine/log/Log.h"

#include <algorithm>

namespace kit::remoteconfig {

RemoteConfig::RemoteConfig(Engine& engine) : scheduler_(engine, "remote configuration") {}

void RemoteConfig::CheckAndFixDependencies(std::function<void(DependencyStatus)> done,
                                           Handle owner) {
    scheduler_.After(settings_.dependencyLatency, [this, done = std::move(done), owner] {
        Complete(done, settings_.dependencyStatus, owner);
    });
}

void RemoteConfig::SetDefaults(Values defaults, std::function<void(TaskStatus)> done,
                               Handle owner) {
    scheduler_.After(0.0, [this, defaults = std::move(defaults), done = std::move(done), owner] {
        // Replaces the whole set, so defaults from an earlier call that are not repeated are gone.
        defaults_ = defaults;
        Complete(done, TaskStatus::RanToCompletion, owner);
    });
}

void RemoteConfig::Fetch(double cacheLifetimeSeconds, std::function<void(TaskStatus)> done,
                         Handle owner) {
    const double now = scheduler_.Now();
    // The age is judged when Fetch is called, not when the job runs. With a last success at 100 s,
    // a call at 400 s and a lifetime of 3600, the age of 300 is answered from the cache; a
    // lifetime of 0 asks the service again.
    if (lastSuccessAt_ && now - *lastSuccessAt_ < cacheLifetimeSeconds) {
        // Young enough: answered from the cache without asking the service.
        scheduler_.After(0.0, [this, done = std::move(done), owner] {
            lastFetchStatus_ = LastFetchStatus::Success;
            Complete(done, TaskStatus::RanToCompletion, owner);
        });
        return;
    }
    scheduler_.After(settings_.fetchLatency, [this, done = std::move(done), owner] {
        // The settings are read when the job runs, so a change made during the latency still
        // counts. A failure leaves lastSuccessAt_ alone, so an earlier success can still satisfy
        // the cache test.
        if (settings_.fetchFails || settings_.dependencyStatus != DependencyStatus::Available) {
            lastFetchStatus_ = LastFetchStatus::Failure;
            log::Warn("Remote configuration: the fetch failed");
            Complete(done, TaskStatus::Faulted, owner);
            return;
        }
        fetched_ = settings_.values;
        fetchedWaiting_ = true;
        lastSuccessAt_ = scheduler_.Now();
        lastFetchStatus_ = LastFetchStatus::Success;
        Complete(done, TaskStatus::RanToCompletion, owner);
    });
}

void RemoteConfig::Activate(std::function<void(bool)> done, Handle owner) {
    scheduler_.After(0.0, [this, done = std::move(done), owner] {
        // True only for the first activation after a successful fetch. active_ is replaced whole,
        // so a key missing from the latest fetch falls back to its default.
        const bool activated = fetchedWaiting_;
        if (activated)
            active_ = fetched_;
        fetchedWaiting_ = false;
        Complete(done, activated, owner);
    });
}

ConfigValue RemoteConfig::GetValue(std::string_view key) const {
    if (auto it = active_.find(key); it != active_.end())
        return ConfigValue(it->second, ValueSource::Remote);
    if (auto it = defaults_.find(key); it != defaults_.end())
        return ConfigValue(it->second, ValueSource::Default);
    return ConfigValue();
}

// Remote keys come first, then defaults not already listed, so the result is not sorted overall:
// active {b} with defaults {a, b} gives b, a.
std::vector<std::string> RemoteConfig::Keys() const {
    std::vector<std::string> keys;
    for (const Values* values : {&active_, &defaults_})
        for (const auto& [key, value] : *values)
            if (std::find(keys.begin(), keys.end(), key) == keys.end())
                keys.push_back(key);
    return keys;
}

}  // namespace kit::remoteconfig
