/*
 * Brings up the remote settings through a chain of asynchronous calls, each started by the
 * callback of the one before: dependency check, defaults, fetch, activation, then copying the
 * values into the public fields. A failed check or fetch ends the chain there, and the fields keep
 * what they had. Other code can use the static SendEvent and AdsOn, which go through Instance and
 * cope with there being none.
 */
#include "game/ads/MyFirebase.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "game/core/BuidRuntimeInfo.h"
#include "kit/analytics/EventAnalytics.h"

namespace citydrive {

using namespace engine;
using kit::remoteconfig::DependencyStatus;
using kit::remoteconfig::RemoteConfig;
using kit::remoteconfig::TaskStatus;

Ref<MyFirebase> MyFirebase::Instance;

void MyFirebase::Awake() {
    engine().DontDestroyOnLoad(&gameObject());
    Instance = this;
}

void MyFirebase::OnDestroy() {
    // A newer copy may have taken over Instance in its own Awake, so an older one must not clear
    // it.
    if (Instance.Get() == this)
        Instance = nullptr;
}

void MyFirebase::Start() {
    InitializeFirebase();
}

void MyFirebase::Update() {
    CurrentTime += time().deltaTime;
}

void MyFirebase::InitializeFirebase() {
    RemoteConfig& remote = RemoteConfig::Of(engine());
    remote.CheckAndFixDependencies(
        [this](DependencyStatus status) {
            if (status != DependencyStatus::Available) {
                log::Error("Could not resolve all Firebase dependencies: {}",
                           kit::remoteconfig::DependencyStatusName(status));
                return;
            }
            RemoteConfig& service = RemoteConfig::Of(engine());
            app = service.DefaultApp();
            // Event lets events through from here on, before the defaults are set and the fetch is
            // done.
            isFirebaseInitialized = true;
            log::Info("Firebase is initialized successfully!");
            kit::analytics::EventAnalytics::Of(engine()).SetAnalyticsCollectionEnabled(true);
            service.SetDefaults(
                defaults,
                [this](TaskStatus) {
                    isFirebaseInitialized = true;
                    FetchDataAsync();
                },
                handle());
        },
        handle());
}

void MyFirebase::FetchDataAsync() {
    // A cache lifetime of zero: always the service's current values.
    RemoteConfig::Of(engine()).Fetch(
        0.0, [this](TaskStatus status) { FetchComplete(status); }, handle());
}

void MyFirebase::FetchComplete(TaskStatus /*status*/) {
    RemoteConfig& remote = RemoteConfig::Of(engine());
    // The service's stored fetch status decides, not the task status handed in.
    if (remote.lastFetchStatus() != kit::remoteconfig::LastFetchStatus::Success)
        return;  // the defaults stay in force
    remote.Activate([this](bool) { DisplayData(); }, handle());
}

void MyFirebase::DisplayData() {
    const RemoteConfig& remote = RemoteConfig::Of(engine());
    ServerAds = remote.GetBoolean(ADSSwitch);
    AdFrequency = static_cast<float>(remote.GetLong(AdFrequencyTime));
    OrganicAdFrwequency = static_cast<float>(remote.GetLong(AdFrequencyTimeOrganic));
    // A float holds whole numbers exactly up to 16,777,216, so build numbers have to stay within
    // that for the comparison below.
    RemoteVersionCode = static_cast<float>(remote.GetLong(UpdateVersionCode));
    IsAppOepn = remote.GetBoolean(AppOpenKey);
    CountryCheck = remote.GetBoolean(Country);
    ProfileCheck = remote.GetBoolean(Profile);
    Daily_RewardCheck = remote.GetBoolean(Daily_Reward);

    const BuidRuntimeInfo* build = BuidRuntimeInfo::Instance();
    // The settings above are already in force; without build information just the version check is
    // left out.
    if (!build)
        return;
    log::Info("Remote settings in force; required build {}, this build {}", RemoteVersionCode,
              build->BuildId);
    // Strictly greater: a required build of 120 lets build 120 run and stops build 119.
    if (RemoteVersionCode > static_cast<float>(build->BuildId)) {
        // Too old a build: the game stops until the player updates.
        log::Warn(
            "This build ({}) is older than the required build ({}): the game waits for "
            "an update",
            build->BuildId, RemoteVersionCode);
        if (UpdatePanel)
            UpdatePanel->SetActive(true);
        engine().SetTimeScale(0.0f);
    }
}

void MyFirebase::Event(std::string_view eventdata) {
    if (!isFirebaseInitialized)
        return;
    kit::analytics::EventAnalytics::Of(engine()).LogEvent(eventdata);
}

void MyFirebase::SendEvent(std::string_view eventdata) {
    if (MyFirebase* firebase = Instance.Get())
        firebase->Event(eventdata);
}

bool MyFirebase::AdsOn() {
    const MyFirebase* firebase = Instance.Get();
    // ServerAds starts as true, so with an instance ads are on until a fetched value says
    // otherwise.
    return firebase && firebase->ServerAds;
}

}  // namespace citydrive
