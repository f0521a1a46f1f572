// The ad manager's revenue reports: every impression goes to the event analytics, the
// attribution service and the game analytics.
#include "game/ads/MaxSDK_Handler.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "game/ads/MyFirebase.h"
#include "kit/analytics/Attribution.h"
#include "kit/analytics/EventAnalytics.h"
#include "kit/analytics/GameAnalytics.h"

#include <string_view>

namespace citydrive {

using namespace engine;
using kit::ads::AdInfo;
using kit::analytics::AdAction;
using kit::analytics::AdType;

namespace {

// One format's report of a mediation impression.
struct MediationRevenue {
    // A pointer to member, so the table can name a counter without having a handler;
    // ReportMediationRevenue applies it to the reporting instance.
    int MaxSDK_Handler::*counter;
    int adType;  // the attribution service's code
    AdType gameAnalyticsType;
    std::string_view event;
};

// Indexed by the handler's format.
constexpr MediationRevenue kMediationRevenue[] = {
    {&MaxSDK_Handler::banner_imppCount, 5, AdType::Banner, "Max_Banner_Show"},
    {&MaxSDK_Handler::rewarded_imppCount, 1, AdType::RewardedVideo, "Max_Rewarded_Show"},
    {&MaxSDK_Handler::appOpen_imppCount, 0, AdType::OfferWall, "Max_AppOpen_Show"},
    {&MaxSDK_Handler::interstitial_imppCount, 3, AdType::Interstitial, "Max_Interstitial_Show"},
    {&MaxSDK_Handler::MREC_imppCount, 10, AdType::Video, "Max_Mrec_Show"},
};

// The networks whose reported revenue counts half, written exactly as they name themselves.
bool HalvedNetwork(std::string_view network) {
    // The whole name is compared, case included: the entry with a trailing space is needed for
    // that spelling, and "google admob" would count in full.
    return network == "Google AdMob" || network == "Google AdMob " || network == "AdMob";
}

}  // namespace

// Logs two events for one impression, a bare marker and the detailed revenue. The halving applies
// to this report alone; ReportMediationRevenue passes the full amount on.
void MaxSDK_Handler::FirebaseOnAdRevenuePaidEvent(const std::string& adUnitId,
                                                  const AdInfo& impressionData) {
    // A revenue of 0.01 from "AdMob" is logged as 0.005; from a network that is not listed it
    // stays 0.01.
    const double value = HalvedNetwork(impressionData.networkName) ? impressionData.revenue * 0.5
                                                                   : impressionData.revenue;
    // Straight to the service, ready or not: revenue is never dropped.
    kit::analytics::EventAnalytics& events = kit::analytics::EventAnalytics::Of(engine());
    events.LogEvent("impressionCall");
    events.LogEvent("ad_impression", {{"ad_platform", "AppLovin"},
                                      {"ad_source", impressionData.networkName},
                                      {"ad_unit_name", adUnitId},
                                      {"ad_format", impressionData.adFormat},
                                      {"value", value},
                                      {"currency", "USD"}});
}

// Common end of the five mediation callbacks. The format picks a table row with the counter, the
// codes and the event name; the impression is then counted and sent to the attribution service,
// the game analytics and the event analytics in turn.
void MaxSDK_Handler::ReportMediationRevenue(Format format, const std::string& adUnitId,
                                            const AdInfo& adInfo) {
    // The enum's value is the row number, so every Format needs a row at its own position, and
    // enum and table have to change together.
    const MediationRevenue& report = kMediationRevenue[static_cast<int>(format)];
    // The parentheses are needed because ++ binds tighter than ->*. For Format::Banner this raises
    // banner_imppCount.
    ++(this->*report.counter);
    kit::analytics::ImpressionRecord record;
    record.adPlatform = adInfo.networkName;
    record.mediationPlatform = "MAX";
    record.adUnitId = adUnitId;
    record.adType = report.adType;
    // Revenue is per impression and ecpm per thousand impressions: 0.002 becomes 2.0.
    record.ecpm = adInfo.revenue * 1000.0;
    record.currency = "USD";
    record.rendered = true;
    kit::analytics::Attribution::Of(engine()).TrackAdImpression(record);
    kit::analytics::GameAnalytics::Of(engine()).NewAdEvent(AdAction::Show, report.gameAnalyticsType,
                                                           "Applovin", "Default");
    // This one goes through MyFirebase and is dropped until the service is ready, so the number of
    // events can be lower than the counter.
    MyFirebase::SendEvent(report.event);
}

void MaxSDK_Handler::onBannerAdRevenuePaidEventSolarSDK(const std::string& adUnitId,
                                                        const AdInfo& adInfo) {
    ReportMediationRevenue(Format::Banner, adUnitId, adInfo);
}

void MaxSDK_Handler::OnRewardedAdRevenuePaidEventSolarSDK(const std::string& adUnitId,
                                                          const AdInfo& adInfo) {
    ReportMediationRevenue(Format::Rewarded, adUnitId, adInfo);
}

void MaxSDK_Handler::OnAppOpenRevenuePaidEventSolarSDK(const std::string& adUnitId,
                                                       const AdInfo& adInfo) {
    ReportMediationRevenue(Format::AppOpen, adUnitId, adInfo);
}

void MaxSDK_Handler::onInterstitialRevenuePaidEventSolarSDK(const std::string& adUnitId,
                                                            const AdInfo& adInfo) {
    ReportMediationRevenue(Format::Interstitial, adUnitId, adInfo);
}

void MaxSDK_Handler::onMediumRectangleRevenuePaidEventSolarSDK(const std::string& adUnitId,
                                                               const AdInfo& adInfo) {
    ReportMediationRevenue(Format::MRec, adUnitId, adInfo);
}

// ---- The banner SDK's views -----------------------------------------------------------------

void MaxSDK_Handler::onAdmobBanner1AdRevenuePaidEventBothFirebaseSolar(
    const kit::ads::AdValue& adValue) {
    // The callback brings a value but no unit, so the unit is looked up again. That works because
    // the index stays on the unit that loaded.
    admobSolarSDKEvent(UnitAt(SmallBanner_1, SmallBanner_L1_Index), adValue);
}

void MaxSDK_Handler::onAdmobBanner2AdRevenuePaidEventBothFirebaseSolar(
    const kit::ads::AdValue& adValue) {
    admobSolarSDKEvent(UnitAt(SmallBanner_2, SmallBanner_R2_Index), adValue);
}

void MaxSDK_Handler::onAdmobBigBannerAdRevenuePaidEventBothFirebaseSolar(
    const kit::ads::AdValue& adValue) {
    BigBannerAdmobSolarSDKEvent(UnitAt(MediumBanner, MedianBanner_index), adValue);
}

// Fills in the attribution record for small banners and rectangle alike; counters, game analytics
// and events are left to the callers. A value of 2500 micros gives an ecpm of 2.5.
void MaxSDK_Handler::ReportBannerSdkRevenue(bool rectangle, const std::string& adUnitId,
                                            const kit::ads::AdValue& adValue) {
    kit::analytics::ImpressionRecord record;
    record.adPlatform = "AdMob";
    record.mediationPlatform = "Google";
    record.adUnitId = adUnitId;
    // The same codes as in the MRec and Banner rows of the table, so the attribution service sees
    // one code per format whichever SDK showed the ad.
    record.adType = rectangle ? 10 : 5;
    // Micro-units per impression are units per thousand impressions divided by a thousand.
    record.ecpm = static_cast<double>(adValue.valueMicros) / 1000.0;
    record.currency = "USD";
    record.rendered = true;
    kit::analytics::Attribution::Of(engine()).TrackAdImpression(record);
}

// Serves both small banners. Mediation banners raise the same counter, so banner_imppCount is a
// total over both SDKs.
void MaxSDK_Handler::admobSolarSDKEvent(const std::string& adUnitid,
                                        const kit::ads::AdValue& adValue) {
    ++banner_imppCount;
    log::Info("Banner ad revenue paid");
    log::Info("Banner ad record an impression {}", banner_imppCount);
    ReportBannerSdkRevenue(false, adUnitid, adValue);
    kit::analytics::GameAnalytics::Of(engine()).NewAdEvent(AdAction::Show, AdType::Banner, "Admob",
                                                           adUnitid);
    // The unit is part of the name, so each unit gets its own event: "a1" sends
    // "Admob_Banner_Show_a1".
    MyFirebase::SendEvent("Admob_Banner_Show_" + adUnitid);
}

void MaxSDK_Handler::BigBannerAdmobSolarSDKEvent(const std::string& adUnitid,
                                                 const kit::ads::AdValue& adValue) {
    // Also raised by the mediation rectangle, so this too is a total over both SDKs.
    ++MREC_imppCount;
    log::Info("Medium Rectangle ad revenue paid");
    log::Info("Medium Rectangle ad record an impression {}", MREC_imppCount);
    ReportBannerSdkRevenue(true, adUnitid, adValue);
    kit::analytics::GameAnalytics::Of(engine()).NewAdEvent(AdAction::Show, AdType::Banner, "Admob",
                                                           "Default");
    MyFirebase::SendEvent("Admob_MREC_Show");
}

}  // namespace citydrive
