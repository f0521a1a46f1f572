/*
 * Checks game events, gives each a name built from its parts and hands it to the shared sink with
 * the same parts as JSON fields. Every event method passes through one gate that stays shut until
 * Initialize has run. The public overloads with and without a number meet in one private method,
 * which takes the number as a pointer that may be null. The label functions supply the enum texts
 * used in both names and fields, so changing a label changes what queries by name will match.
 */
#include "kit/analytics/GameAnalytics.h"

#include "kit/common/Namespaces.h"

#include "engine/log/Log.h"
#include "kit/analytics/AnalyticsServices.h"
#include "kit/analytics/AnalyticsSink.h"

namespace kit::analytics {

// The switch has no default, so a compiler can warn when a new enumerator lacks a label. The
// return after it covers a value outside the enumerators.
std::string_view Label(AdAction action) {
    switch (action) {
        case AdAction::Clicked:
            return "Clicked";
        case AdAction::Show:
            return "Show";
        case AdAction::FailedShow:
            return "FailedShow";
        case AdAction::RewardReceived:
            return "RewardReceived";
        case AdAction::Request:
            return "Request";
        case AdAction::Loaded:
            return "Loaded";
    }
    return "Undefined";
}

std::string_view Label(AdType type) {
    switch (type) {
        case AdType::Undefined:
            return "Undefined";
        case AdType::Video:
            return "Video";
        case AdType::RewardedVideo:
            return "RewardedVideo";
        case AdType::Playable:
            return "Playable";
        case AdType::Interstitial:
            return "Interstitial";
        case AdType::OfferWall:
            return "OfferWall";
        case AdType::Banner:
            return "Banner";
        case AdType::AppOpen:
            return "AppOpen";
    }
    // A value outside the enumerators reads the same as AdType::Undefined in the record.
    return "Undefined";
}

std::string_view Label(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "Start";
        case ProgressionStatus::Complete:
            return "Complete";
        case ProgressionStatus::Fail:
            return "Fail";
    }
    return "Undefined";
}

std::string_view Label(ErrorSeverity severity) {
    switch (severity) {
        case ErrorSeverity::Debug:
            return "Debug";
        case ErrorSeverity::Info:
            return "Info";
        case ErrorSeverity::Warning:
            return "Warning";
        case ErrorSeverity::Error:
            return "Error";
        case ErrorSeverity::Critical:
            return "Critical";
    }
    return "Undefined";
}

GameAnalytics& GameAnalytics::Of(Engine& engine) {
    return AnalyticsServices::Of(engine).gameAnalytics();
}

void GameAnalytics::Initialize() {
    // A repeated call changes nothing and logs nothing. Events dropped before the first call are
    // not kept, so they do not appear afterwards.
    if (initialized_)
        return;
    initialized_ = true;
    log::Info("Game analytics: initialised");
}

bool GameAnalytics::Accepting(std::string_view what) {
    if (initialized_)
        return true;
    // One flag serves all event kinds and is not reset: after an early ad event has warned, an
    // early design event is dropped silently.
    if (!warnedUninitialized_) {
        warnedUninitialized_ = true;
        log::Warn("Game analytics: a {} event before initialisation is dropped", what);
    }
    return false;
}

void GameAnalytics::NewAdEvent(AdAction action, AdType type, std::string_view adSdkName,
                               std::string_view adPlacement) {
    if (!Accepting("ad"))
        return;
    nlohmann::ordered_json fields{{"action", Label(action)},
                                  {"adType", Label(type)},
                                  {"adSdkName", adSdkName},
                                  {"adPlacement", adPlacement}};
    // Show, Banner, net and home give Show:Banner:net:home. An empty network keeps its place, as
    // in Show:Banner::home, so the later parts do not shift.
    sink_.Record(kGameAnalytics, "ad",
                 fmt::format("{}:{}:{}:{}", Label(action), Label(type), adSdkName, adPlacement),
                 std::move(fields));
}

void GameAnalytics::NewProgressionEvent(ProgressionStatus status, std::string_view progression01,
                                        std::string_view progression02,
                                        std::string_view progression03) {
    // Null means that no score was given, which keeps it distinct from a real score of 0.
    Progression(status, progression01, progression02, progression03, nullptr);
}

void GameAnalytics::NewProgressionEvent(ProgressionStatus status, std::string_view progression01,
                                        std::string_view progression02,
                                        std::string_view progression03, int score) {
    // The pointer refers to this call's own parameter, so Progression may read it only before
    // returning and must not store it.
    Progression(status, progression01, progression02, progression03, &score);
}

void GameAnalytics::Progression(ProgressionStatus status, std::string_view p1, std::string_view p2,
                                std::string_view p3, const int* score) {
    if (!Accepting("progression"))
        return;
    // A third part without a second would be joined as Start:w1:s3, where s3 would read as the
    // second part. Such an event is dropped, as is one without a first part.
    if (p1.empty() || (p2.empty() && !p3.empty())) {
        log::Warn("Game analytics: a progression event needs its parts in order; dropped");
        return;
    }
    std::string name = fmt::format("{}:{}", Label(status), p1);
    nlohmann::ordered_json fields{{"status", Label(status)}, {"progression01", p1}};
    if (!p2.empty()) {
        name += fmt::format(":{}", p2);
        fields["progression02"] = p2;
    }
    if (!p3.empty()) {
        name += fmt::format(":{}", p3);
        fields["progression03"] = p3;
    }
    // The score goes into the fields but not the name, so Complete:w1:l2 counts as the same event
    // whether the score was 0 or 40.
    if (score)
        fields["score"] = *score;
    sink_.Record(kGameAnalytics, "progression", std::move(name), std::move(fields));
}

void GameAnalytics::NewDesignEvent(std::string_view eventId) {
    Design(eventId, nullptr);
}

void GameAnalytics::NewDesignEvent(std::string_view eventId, double value) {
    Design(eventId, &value);
}

// The value is likewise kept out of the name, so events with one id count together whatever their
// values. Null leaves the field out altogether.
void GameAnalytics::Design(std::string_view eventId, const double* value) {
    if (!Accepting("design"))
        return;
    if (eventId.empty()) {
        log::Warn("Game analytics: a design event without an id is dropped");
        return;
    }
    nlohmann::ordered_json fields{{"eventId", eventId}};
    if (value)
        fields["value"] = *value;
    sink_.Record(kGameAnalytics, "design", std::string(eventId), std::move(fields));
}

// The message is part of the name, so two different messages count as two events. An empty message
// is accepted and gives a name such as Warning: with nothing after the colon.
void GameAnalytics::NewErrorEvent(ErrorSeverity severity, std::string_view message) {
    if (!Accepting("error"))
        return;
    nlohmann::ordered_json fields{{"severity", Label(severity)}, {"message", message}};
    sink_.Record(kGameAnalytics, "error", fmt::format("{}:{}", Label(severity), message),
                 std::move(fields));
}

}  // namespace kit::analytics
