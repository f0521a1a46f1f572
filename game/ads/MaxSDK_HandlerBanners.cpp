// The ad manager's banners: the banner SDK's two small banners and medium rectangle, each
// loaded across its list of units, and the mediation SDK's banner and rectangle they fall
// back to.
#include "game/ads/MaxSDK_Handler.h"

#include "engine/core/Engine.h"
#include "engine/core/Inspectable.h"
#include "engine/log/Log.h"
#include "game/ads/MyFirebase.h"
#include "kit/ads/AdNetwork.h"
#include "kit/ads/BannerSdk.h"
#include "kit/ads/MediationSdk.h"

namespace citydrive {

using namespace engine;
using kit::ads::AdInfo;
using kit::ads::AdSize;
using kit::ads::BannerSdk;
using kit::ads::LoadAdError;

// These six values are class-wide, so they belong to no single handler and keep their values until
// code sets them again. Each banner has a flag and a status: its load callbacks write both, and
// its load method reads both to decide whether a request may start.
bool MaxSDK_Handler::isSmallBannerLoadedFirst = false;
bool MaxSDK_Handler::isSmallBannerLoadedSecond = false;
bool MaxSDK_Handler::isMediumBannerLoaded = false;
LoadingStatus MaxSDK_Handler::smallBannerleftStatus = LoadingStatus::NotLoaded;
LoadingStatus MaxSDK_Handler::smallBanneRightstatus = LoadingStatus::NotLoaded;
LoadingStatus MaxSDK_Handler::mediumBannerStatus = LoadingStatus::NotLoaded;

namespace {

// The placement name the mediation views carry.
constexpr const char* kPlacement = "\xEF\xBF\xBDplacement\xEF\xBF\xBD";

}  // namespace

// An index outside the list, which for an empty list means any index, gives an empty string. With
// three units, index 2 gives the last one and index 3 an empty string.
std::string MaxSDK_Handler::UnitAt(const std::vector<std::string>& units, int index) {
    return index >= 0 && index < static_cast<int>(units.size()) ? units[size_t(index)]
                                                                : std::string();
}

// The simulated network stands in for the device's connection.
bool MaxSDK_Handler::NetworkReachable() const {
    // The load methods check this before they change anything, so an offline call leaves status,
    // index and failed flag as they were and a later call can ask for the same unit.
    return kit::ads::AdNetwork::Of(engine()).config().online;
}

// ---- Mediation views ------------------------------------------------------------------------

void MaxSDK_Handler::InitializeBannerAds() {
    kit::ads::MediationSdk& sdk = Mediation();
    sdk.CreateBanner(maxID.bannerAdUnitId, bannerPosition);
    sdk.SetBannerPlacement(maxID.bannerAdUnitId, kPlacement);
    sdk.bannerEvents.onAdRevenuePaid.Add(
        [this](const std::string& unit, const AdInfo& info) {
            FirebaseOnAdRevenuePaidEvent(unit, info);
            onBannerAdRevenuePaidEventSolarSDK(unit, info);
        },
        handle());
    // Creating and showing are separate steps: the banner waits hidden until showingBanner finds
    // that both small banners have failed.
    sdk.HideBanner(maxID.bannerAdUnitId);
    // The show, hide and destroy methods test this one flag before they touch the mediation banner
    // or the mediation rectangle.
    mediationBannersCreated_ = true;
}

// Sets the rectangle up as InitializeBannerAds does the banner, but leaves
// mediationBannersCreated_ alone; showingMRECBanner reaches this view once the banner's method has
// set that flag.
void MaxSDK_Handler::InitializeMRecAds() {
    kit::ads::MediationSdk& sdk = Mediation();
    sdk.CreateMRec(maxID.mrecAdUnitId, MediumRectanglePosition);
    sdk.SetMRecPlacement(maxID.mrecAdUnitId, kPlacement);
    sdk.mrecEvents.onAdRevenuePaid.Add(
        [this](const std::string& unit, const AdInfo& info) {
            FirebaseOnAdRevenuePaidEvent(unit, info);
            onMediumRectangleRevenuePaidEventSolarSDK(unit, info);
        },
        handle());
    // Hidden until a screen asks for it, like the banner: a rectangle nobody asked for would
    // cover the game from the start.
    sdk.HideMRec(maxID.mrecAdUnitId);
}

// ---- Banner SDK set-up ----------------------------------------------------------------------

void MaxSDK_Handler::OnBannerSdkInitialized() {
    // Set before the loads, because the show methods do nothing while it is false. The three loads
    // are independent, each walking its own unit list with its own index.
    isAdmobInitialized = true;
    Admob_Load_SmallBanner1();
    Admob_Load_SmallBanner2();
    Admob_LoadMediumBanner();
}

// Requests the unit at SmallBanner_L1_Index, unless an ad is already there, a request is running
// or the network is off. A status of NoInventory passes, which lets the failure callback call this
// again for the next unit.
void MaxSDK_Handler::Admob_Load_SmallBanner1() {
    if (isSmallBannerLoadedFirst || smallBannerleftStatus == LoadingStatus::Loading ||
        smallBannerleftStatus == LoadingStatus::Loaded || !NetworkReachable())
        return;
    if (SmallBanner_1.empty()) {
        banner1Failed = true;  // no units: as good as all failed
        return;
    }
    // Creating also binds the callbacks, so it has to come before LoadAd for the result to find
    // its handlers.
    Admob_CreateSmallBanner1();
    // Written before LoadAd, so the status a load callback writes comes later and is not
    // overwritten here.
    smallBannerleftStatus = LoadingStatus::Loading;
    SmallBanner_L1->LoadAd(kit::ads::AdRequest{});
    SmallBanner_L1->Hide();
    log::Info("Load Left banner.");
}

void MaxSDK_Handler::Admob_Load_SmallBanner2() {
    if (isSmallBannerLoadedSecond || smallBanneRightstatus == LoadingStatus::Loading ||
        smallBanneRightstatus == LoadingStatus::Loaded || !NetworkReachable())
        return;
    if (SmallBanner_2.empty()) {
        banner2Failed = true;
        return;
    }
    Admob_CreateSmallBanner2();
    smallBanneRightstatus = LoadingStatus::Loading;
    SmallBanner_R2->LoadAd(kit::ads::AdRequest{});
    SmallBanner_R2->Hide();
    log::Info("Load  Right banner view.");
}

// Loaded needs no test of its own here: the loaded callback sets isMediumBannerLoaded together
// with that status.
void MaxSDK_Handler::Admob_LoadMediumBanner() {
    if (isMediumBannerLoaded || mediumBannerStatus == LoadingStatus::Loading || !NetworkReachable())
        return;
    if (MediumBanner.empty()) {
        bigBannerFailed = true;
        return;
    }
    Admob_CreateMediumBanner();
    mediumBannerStatus = LoadingStatus::Loading;
    MediumBannerView->LoadAd(kit::ads::AdRequest{});
    MediumBannerView->Hide();
}

// The old view goes first, so the handler holds one left view at a time. The new one takes the
// unit the index points to now, which is how a retry reaches the next unit.
void MaxSDK_Handler::Admob_CreateSmallBanner1() {
    Admob_DestroySmallBanner1();
    SmallBanner_L1 = BannerSdk::Of(engine()).CreateBannerView(
        UnitAt(SmallBanner_1, SmallBanner_L1_Index), AdSize::Banner(), banner1);
    Admob_BindSmallBanner1();
}

void MaxSDK_Handler::Admob_CreateSmallBanner2() {
    Admob_DestroySmallBanner2();
    log::Info("Create  Load banner view.");
    SmallBanner_R2 = BannerSdk::Of(engine()).CreateBannerView(
        UnitAt(SmallBanner_2, SmallBanner_R2_Index), AdSize::Banner(), banner2);
    Admob_BindSmallBanner2();
}

void MaxSDK_Handler::Admob_CreateMediumBanner() {
    Admob_DestroyMediumBanner();
    MediumBannerView = BannerSdk::Of(engine()).CreateBannerView(
        UnitAt(MediumBanner, MedianBanner_index), AdSize::MediumRectangle(), mediumBannerPosition);
    Admob_BindMediumBannerEvents();
}

void MaxSDK_Handler::Admob_BindSmallBanner1() {
    kit::ads::BannerView& view = *SmallBanner_L1;
    view.onAdLoaded.Add(
        [this] {
            log::Info("Left Banner view loaded an ad with response : {}",
                      SmallBanner_L1 ? SmallBanner_L1->GetResponseInfo().ToString() : "");
            // One success ends the fallback: showingBanner needs both failed flags, so clearing
            // this one sends its next call back to the banner SDK.
            banner1Failed = false;
            smallBannerleftStatus = LoadingStatus::Loaded;
            isSmallBannerLoadedFirst = true;
        },
        handle());
    view.onAdFailedToLoad.Add(
        [this](const LoadAdError& error) {
            log::Info("Left Banner view failed to load an ad with error : {}", error.ToString());
            // The status must leave Loading before the retry below, or the guard in
            // Admob_Load_SmallBanner1 would turn the new request away.
            smallBannerleftStatus = LoadingStatus::NoInventory;
            isSmallBannerLoadedFirst = false;
            // The size is made signed before the subtraction, so an empty list gives -1 and not a
            // huge number. With three units the index goes 0, 1, 2; a failure at 2 sets
            // banner1Failed and puts the index back to 0, where the next load call starts over.
            if (SmallBanner_L1_Index < static_cast<int>(SmallBanner_1.size()) - 1) {
                ++SmallBanner_L1_Index;
                Admob_Load_SmallBanner1();
            } else {
                banner1Failed = true;
                SmallBanner_L1_Index = 0;
            }
        },
        handle());
    view.onAdPaid.Add(
        [this](const kit::ads::AdValue& value) {
            onAdmobBanner1AdRevenuePaidEventBothFirebaseSolar(value);
        },
        handle());
}

// Mirrors the left banner's callbacks on the right banner's own state. The index changes only
// after a failure, so while an ad is loaded it still names the unit that ad came from.
void MaxSDK_Handler::Admob_BindSmallBanner2() {
    kit::ads::BannerView& view = *SmallBanner_R2;
    view.onAdLoaded.Add(
        [this] {
            log::Info("Rigt Banner view loaded an ad with response : {}",
                      SmallBanner_R2 ? SmallBanner_R2->GetResponseInfo().ToString() : "");
            banner2Failed = false;
            smallBanneRightstatus = LoadingStatus::Loaded;
            isSmallBannerLoadedSecond = true;
        },
        handle());
    view.onAdFailedToLoad.Add(
        [this](const LoadAdError& error) {
            log::Error("Right Banner view failed to load an ad with error : {}", error.ToString());
            smallBanneRightstatus = LoadingStatus::NoInventory;
            isSmallBannerLoadedSecond = false;
            if (SmallBanner_R2_Index < static_cast<int>(SmallBanner_2.size()) - 1) {
                ++SmallBanner_R2_Index;
                Admob_Load_SmallBanner2();
            } else {
                banner2Failed = true;
                SmallBanner_R2_Index = 0;
            }
        },
        handle());
    view.onAdPaid.Add(
        [this](const kit::ads::AdValue& value) {
            onAdmobBanner2AdRevenuePaidEventBothFirebaseSolar(value);
        },
        handle());
}

void MaxSDK_Handler::Admob_BindMediumBannerEvents() {
    kit::ads::BannerView& view = *MediumBannerView;
    view.onAdLoaded.Add(
        [this] {
            bigBannerFailed = false;
            mediumBannerStatus = LoadingStatus::Loaded;
            isMediumBannerLoaded = true;
        },
        handle());
    view.onAdFailedToLoad.Add(
        [this](const LoadAdError&) {
            // Raised at the first failure, while the small banners' flags wait for the last unit.
            // As long as later units are being tried, showingMRECBanner uses the mediation
            // rectangle; a successful load clears the flag.
            bigBannerFailed = true;
            mediumBannerStatus = LoadingStatus::NoInventory;
            isMediumBannerLoaded = false;
            if (MedianBanner_index < static_cast<int>(MediumBanner.size()) - 1) {
                ++MedianBanner_index;
                Admob_LoadMediumBanner();
            } else {
                MedianBanner_index = 0;
            }
        },
        handle());
    view.onAdPaid.Add(
        [this](const kit::ads::AdValue& value) {
            onAdmobBigBannerAdRevenuePaidEventBothFirebaseSolar(value);
        },
        handle());
}

// ---- Banner SDK views: show, hide, destroy --------------------------------------------------

void MaxSDK_Handler::Admob_Show_SmallBanner1() {
    // There is no view before the first load or after a destroy. The test is for a view, not for a
    // loaded ad, so one that is still loading is made visible too.
    if (!isAdmobInitialized || !SmallBanner_L1)
        return;
    Admob_Hide_SmallBanner1Event();
    SmallBanner_L1->Show();
    SmallBanner_L1->SetPosition(banner1);
}

void MaxSDK_Handler::Admob_Show_SmallBanner2() {
    if (!isAdmobInitialized || !SmallBanner_R2)
        return;
    log::Info("Showing  Right banner view.");
    Admob_Hide_SmallBanner2Event();
    SmallBanner_R2->Show();
    SmallBanner_R2->SetPosition(banner2);
}

void MaxSDK_Handler::Admob_ShowMediumBanner() {
    if (!isAdmobInitialized || !MediumBannerView)
        return;
    Admob_HideMediumBannerEvent();
    MediumBannerView->Show();
    MediumBannerView->SetPosition(mediumBannerPosition);
}

void MaxSDK_Handler::Admob_Hide_SmallBanner1Event() {
    if (!SmallBanner_L1)
        return;
    log::Info("Hide Left banner.");
    SmallBanner_L1->Hide();
}

void MaxSDK_Handler::Admob_Hide_SmallBanner2Event() {
    if (!SmallBanner_R2)
        return;
    log::Info("Hide  Right banner view.");
    SmallBanner_R2->Hide();
}

void MaxSDK_Handler::Admob_HideMediumBannerEvent() {
    if (MediumBannerView)
        MediumBannerView->Hide();
}

void MaxSDK_Handler::Admob_DestroySmallBanner1() {
    if (!SmallBanner_L1)
        return;
    log::Info("Destroying banner ad.");
    SmallBanner_L1->Destroy();
    SmallBanner_L1.reset();
}

void MaxSDK_Handler::Admob_DestroySmallBanner2() {
    if (!SmallBanner_R2)
        return;
    log::Info("Destroying banner ad.");
    SmallBanner_R2->Destroy();
    SmallBanner_R2.reset();
}

void MaxSDK_Handler::Admob_DestroyMediumBanner() {
    if (!MediumBannerView)
        return;
    MediumBannerView->Destroy();
    MediumBannerView.reset();
}

// ---- What screens ask for -------------------------------------------------------------------

void MaxSDK_Handler::showingBanner() {
    if (!MyFirebase::AdsOn())
        return;
    kit::ads::MediationSdk& sdk = Mediation();
    // The mediation banner steps in when both sides have run out of units. With banner1Failed true
    // and banner2Failed false, the banner SDK's branch below still runs and the mediation banner
    // is hidden.
    if (banner1Failed && banner2Failed) {
        if (mediationBannersCreated_)
            sdk.ShowBanner(maxID.bannerAdUnitId);
        admobBannerAD = false;
        maxBannerAD = true;
        Admob_Hide_SmallBanner1Event();
        Admob_Hide_SmallBanner2Event();
        return;
    }
    if (!mediumBannerShow)
        Admob_Show_SmallBanner1();
    Admob_Show_SmallBanner2();
    admobBannerAD = true;
    maxBannerAD = false;
    if (mediationBannersCreated_)
        sdk.HideBanner(maxID.bannerAdUnitId);
}

// The ads switch is not consulted, so banners already up can be taken down after it goes off. The
// views of both SDKs are hidden, whichever was showing.
void MaxSDK_Handler::hidingBanner() {
    Admob_Hide_SmallBanner1Event();
    Admob_Hide_SmallBanner2Event();
    if (mediationBannersCreated_)
        Mediation().HideBanner(maxID.bannerAdUnitId);
}

void MaxSDK_Handler::showingMRECBanner() {
    if (!MyFirebase::AdsOn())
        return;
    // Set for either kind of rectangle, so a later showingBanner holds the left banner back.
    mediumBannerShow = true;
    kit::ads::MediationSdk& sdk = Mediation();
    if (bigBannerFailed) {
        if (mediationBannersCreated_)
            sdk.ShowMRec(maxID.mrecAdUnitId);
        Admob_HideMediumBannerEvent();
    } else {
        Admob_ShowMediumBanner();
        if (mediationBannersCreated_)
            sdk.HideMRec(maxID.mrecAdUnitId);
    }
    // The rectangle takes the left banner's place.
    if (admobBannerAD && SmallBanner_L1)
        Admob_Hide_SmallBanner1Event();
}

void MaxSDK_Handler::hidingMRECBanner() {
    mediumBannerShow = false;
    Admob_HideMediumBannerEvent();
    if (mediationBannersCreated_)
        Mediation().HideMRec(maxID.mrecAdUnitId);
    // With the mediation banner in use admobBannerAD is false, and there is no left view to bring
    // back.
    if (admobBannerAD)
        Admob_Show_SmallBanner1();
}

void MaxSDK_Handler::DestroyAllBanners() {
    Admob_DestroySmallBanner1();
    Admob_DestroySmallBanner2();
    Admob_DestroyMediumBanner();
    if (mediationBannersCreated_) {
        Mediation().DestroyBanner(maxID.bannerAdUnitId);
        Mediation().DestroyMRec(maxID.mrecAdUnitId);
        // Cleared so that later show and hide calls skip the destroyed mediation views, until
        // InitializeBannerAds creates them again.
        mediationBannersCreated_ = false;
    }
}

namespace {
// A null view counts as not on screen. Being visible is not enough, since Show can run before the
// ad has arrived.
bool OnScreen(const std::shared_ptr<kit::ads::BannerView>& view) {
    return view && !view->destroyed() && view->loaded() && view->visible();
}
}  // namespace

const engine::InspectableType* MaxSDK_Handler::inspectable() const {
    using engine::Field;
    // Built once, on the first call, and shared by all handlers; being static, it outlives the
    // call, so its address can be returned. The fields cover the banner SDK's views, not the
    // mediation ones.
    static const engine::InspectableType type{
        "MaxSDK_Handler",
        {Field<MaxSDK_Handler>("leftBannerShown",
                               [](const MaxSDK_Handler& h) { return OnScreen(h.SmallBanner_L1); }),
         Field<MaxSDK_Handler>("rightBannerShown",
                               [](const MaxSDK_Handler& h) { return OnScreen(h.SmallBanner_R2); }),
         Field<MaxSDK_Handler>("rectBannerShown", [](const MaxSDK_Handler& h) {
             return OnScreen(h.MediumBannerView);
         })}};
    return &type;
}

}  // namespace citydrive
