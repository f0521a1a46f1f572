#pragma once

#include "kit/common/Namespaces.h"

#include "engine/core/Engine.h"
#include "kit/common/ServiceScheduler.h"
#include "kit/remoteconfig/ConfigValue.h"
#include "kit/remoteconfig/RemoteConfigTypes.h"
#include "kit/remoteconfig/RemoteServerSettings.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit::remoteconfig {

// The remote-configuration service: a dependency check, in-app defaults, fetching the remote
// values (kept aside until activated) and reading them by key. Every asynchronous call
// completes on the service's worker thread, as the real service does, and its callback reaches
// the game on the main thread, never once `owner` has been destroyed. One per engine.
class RemoteConfig final : public EngineSystem {
  public:
    using Values = std::map<std::string, nlohmann::json, std::less<>>;

    static RemoteConfig& Of(Engine& engine) { return engine.GetOrCreateSystem<RemoteConfig>(); }

    explicit RemoteConfig(Engine& engine);

    // What the simulated service serves (by default RemoteServerSettings::BuiltIn()).
    void Configure(RemoteServerSettings settings) { settings_ = std::move(settings); }
    const RemoteServerSettings& serverSettings() const { return settings_; }
    // Stand-in controls for tests.
    void SetDependencyStatus(DependencyStatus status) { settings_.dependencyStatus = status; }
    void SetFetchFails(bool fails) { settings_.fetchFails = fails; }
    void SetServerValue(const std::string& key, nlohmann::json value) {
        settings_.values[key] = std::move(value);
    }

    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done, Handle owner = {});
    ServiceApp DefaultApp() const { return {}; }

    void SetDefaults(Values defaults, std::function<void(TaskStatus)> done = {}, Handle owner = {});
    // Asks the service for its values unless the last successful fetch is younger than
    // `cacheLifetimeSeconds`. A failed fetch leaves every value as it was.
    void Fetch(double cacheLifetimeSeconds, std::function<void(TaskStatus)> done = {},
               Handle owner = {});
    LastFetchStatus lastFetchStatus() const { return lastFetchStatus_; }
    // `done` says whether fetched values were newly put in force.
    void Activate(std::function<void(bool activated)> done = {}, Handle owner = {});

    // Active remote value, else the in-app default, else the static value (false, 0, "").
    ConfigValue GetValue(std::string_view key) const;
    bool GetBoolean(std::string_view key) const { return GetValue(key).BooleanValue(); }
    int64_t GetLong(std::string_view key) const { return GetValue(key).LongValue(); }
    std::vector<std::string> Keys() const;

    void BeginFrame() override { scheduler_.RunDue(); }
    std::thread::id workerThreadId() const { return scheduler_.workerThreadId(); }

  private:
    template <typename T>
    void Complete(std::function<void(T)> done, T result, Handle owner) {
        if (done)
            scheduler_.Deliver(
                services::CallbackThread::Worker,
                [done = std::move(done), result] { done(result); }, owner);
    }

    services::ServiceScheduler scheduler_;
    RemoteServerSettings settings_ = RemoteServerSettings::BuiltIn();
    Values defaults_;
    Values fetched_;
    Values active_;
    bool fetchedWaiting_ = false;  // fetched values not yet activated
    std::optional<double> lastSuccessAt_;
    LastFetchStatus lastFetchStatus_ = LastFetchStatus::Pending;
};

}  // namespace kit::remoteconfig
