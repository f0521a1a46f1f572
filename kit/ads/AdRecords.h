#pragma once

#include "kit/common/Namespaces.h"

#include <string>
#include <string_view>

namespace kit::ads {

// The kinds of ad the mediation SDK serves.
enum class AdFormat { Interstitial, Rewarded, AppOpen, Banner, MRec };

// The label the SDK puts in an ad-info record's format.
inline std::string_view AdFormatLabel(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "INTER";
        case AdFormat::Rewarded:
            return "REWARDED";
        case AdFormat::AppOpen:
            return "APPOPEN";
        case AdFormat::Banner:
            return "BANNER";
        case AdFormat::MRec:
            return "MREC";
    }
    return "UNKNOWN";
}

// What the mediation SDK tells about one ad in its callbacks.
struct AdInfo {
    std::string adUnitIdentifier;
    std::string adFormat;     // AdFormatLabel
    std::string networkName;  // the network that filled the request
    std::string placement;    // as given to the show call, empty when none
    double revenue = 0.0;     // US dollars for this impression
};

// Error codes of the mediation SDK's load and display callbacks.
struct AdErrorCode {
    static constexpr int NoFill = 204;
    static constexpr int NoNetwork = -1009;
    static constexpr int NotInitialized = -5;
    static constexpr int DisplayFailed = -23;
    static constexpr int NotReady = -24;
    static constexpr int AlreadyShowing = -25;
};

struct AdError {
    int code = 0;
    std::string message;
};

// The reward of a rewarded video; the game pays by its own reward code, not by these.
struct Reward {
    std::string label;
    int amount = 0;
};

struct SdkConfiguration {
    bool isSuccessfullyInitialized = false;
};

// Where the mediation SDK puts a banner or a medium rectangle.
enum class AdViewPosition {
    TopLeft,
    TopCenter,
    TopRight,
    Centered,
    CenterLeft,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight
};

}  // namespace kit::ads
