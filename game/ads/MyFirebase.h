#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "kit/remoteconfig/RemoteConfig.h"
#include "kit/remoteconfig/RemoteConfigTypes.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine {
class GameObject;
}

namespace citydrive {

// The remote switches and the event analytics. Fetches the remote configuration once at
// start (its fields keep their defaults until a fetch succeeds), stops builds older than the
// remote minimum, sends named events once the service is ready, and keeps the interstitial
// pacing clock. Survives scene loads.
class MyFirebase : public engine::Behaviour {
  public:
    static engine::Ref<MyFirebase> Instance;

    std::optional<kit::remoteconfig::ServiceApp> app;  // set once the service is ready
    bool isFirebaseInitialized = false;                // events are sent only when true
    std::string ADSSwitch = "ServerAds";               // remote key of the ads switch
    bool ServerAds = true;
    std::string AdFrequencyTime = "AdFrequencyTime";
    std::string AdFrequencyTimeOrganic = "AdFrequencyTimeOrganic";
    float AdFrequency = 20.0f;          // minimum seconds between interstitials
    float OrganicAdFrwequency = 20.0f;  // the same for organic users
    float CurrentTime = 0.0f;           // game seconds since the last interstitial attempt
    engine::Ref<engine::GameObject> UpdatePanel;  // the forced-update panel
    engine::Ref<engine::GameObject> AdWindow;     // announces a coming interstitial
    std::string UpdateVersionCode = "UpdateVersionCode";
    float RemoteVersionCode = 0.0f;  // the minimum build
    std::string AppOpenKey = "AppOpenKey";
    bool IsAppOepn = true;
    std::string Country = "Country";
    bool CountryCheck = false;
    std::string Profile = "Profile";
    bool ProfileCheck = false;
    std::string Daily_Reward = "Daily_Reward";
    bool Daily_RewardCheck = false;
    kit::remoteconfig::RemoteConfig::Values defaults;  // in-app remote defaults
    bool IsCanControlerAdd = true;

    // Logs a named event without parameters once the service is ready; dropped before.
    void Event(std::string_view eventdata);
    // The same through the instance; nothing without one.
    static void SendEvent(std::string_view eventdata);
    // Whether ads are switched on; off when the game has no instance (a scene played alone).
    static bool AdsOn();

    void InitializeFirebase();
    void FetchDataAsync();
    void FetchComplete(kit::remoteconfig::TaskStatus status);
    void DisplayData();

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace citydrive
