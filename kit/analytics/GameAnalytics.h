#pragma once

#include "kit/common/Namespaces.h"

#include "engine/core/Engine.h"

#include <string>
#include <string_view>

namespace kit::analytics {

class AnalyticsSink;

enum class AdAction { Clicked, Show, FailedShow, RewardReceived, Request, Loaded };
enum class AdType {
    Undefined,
    Video,
    RewardedVideo,
    Playable,
    Interstitial,
    OfferWall,
    Banner,
    AppOpen
};
enum class ProgressionStatus { Start, Complete, Fail };
enum class ErrorSeverity { Debug, Info, Warning, Error, Critical };

std::string_view Label(AdAction action);
std::string_view Label(AdType type);
std::string_view Label(ProgressionStatus status);
std::string_view Label(ErrorSeverity severity);

// The game-analytics service: ad, progression, design and error events. Events sent before
// Initialize are dropped, as the service does. Each event's recorded name joins its parts with
// ':' — ad "RewardReceived:RewardedVideo:<network>:<placement>", progression
// "Start:<p1>[:<p2>[:<p3>]]", design the event id, error "<Severity>:<message>".
class GameAnalytics {
  public:
    static GameAnalytics& Of(Engine& engine);

    explicit GameAnalytics(AnalyticsSink& sink) : sink_(sink) {}

    // The game keys come from the service's own settings.
    void Initialize();
    bool IsInitialized() const { return initialized_; }

    void NewAdEvent(AdAction action, AdType type, std::string_view adSdkName,
                    std::string_view adPlacement);
    void NewProgressionEvent(ProgressionStatus status, std::string_view progression01,
                             std::string_view progression02 = {},
                             std::string_view progression03 = {});
    void NewProgressionEvent(ProgressionStatus status, std::string_view progression01,
                             std::string_view progression02, std::string_view progression03,
                             int score);
    void NewDesignEvent(std::string_view eventId);
    void NewDesignEvent(std::string_view eventId, double value);
    void NewErrorEvent(ErrorSeverity severity, std::string_view message);

  private:
    bool Accepting(std::string_view what);
    void Progression(ProgressionStatus status, std::string_view p1, std::string_view p2,
                     std::string_view p3, const int* score);
    void Design(std::string_view eventId, const double* value);

    AnalyticsSink& sink_;
    bool initialized_ = false;
    bool warnedUninitialized_ = false;
};

}  // namespace kit::analytics
