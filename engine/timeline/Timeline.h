#pragma once

#include "engine/core/Engine.h"
#include "engine/math/Math.h"
#include "engine/ui/Color.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A cut-scene as data: tracks over a duration in seconds of game time. The camera track is a
// spline through placed keys (where the camera stands and the point it looks at); the other
// tracks are clips, each over a span of the duration.
struct TimelineCameraKey {
    float time = 0.0f;
    Vec3 position{0.0f};
    Vec3 lookAt{0.0f, 0.0f, 1.0f};
    float fieldOfView = 0.0f;  // 0: the camera's own
};

// The object bound under `binding` is switched to `active` from `start` to `end`; outside its
// clips it stands as it was when the play began, and it goes back to that when the play ends.
struct TimelineActivationClip {
    std::string binding;
    float start = 0.0f;
    float end = 0.0f;
    bool active = true;
};

// What each kind of clip carries.
struct ScreenFaderBehaviour {
    Color color{0.0f, 0.0f, 0.0f, 1.0f};  // the cover's colour
};
struct TextSwitcherBehaviour {
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    int fontSize = 14;
    std::string text;
};
struct TimeDilationBehaviour {
    float timeScale = 1.0f;  // the game clock's scale while the clip has its full weight
};

// The full-screen cover's opacity goes from `from` to `to` over the clip, in its colour.
struct TimelineFadeClip {
    float start = 0.0f;
    float end = 0.0f;
    float from = 0.0f;
    float to = 1.0f;
    ScreenFaderBehaviour fader;
};

// A caption on screen over the clip, in its colour and size, faded in and out at its ends.
struct TimelineTextClip {
    float start = 0.0f;
    float end = 0.0f;
    TextSwitcherBehaviour switcher;
};

// Slows (or hurries) the game clock over the clip. Its weight rises from 0 to 1 over `easeIn`
// seconds and falls back over `easeOut`; the clock's scale is the weighted clip scales plus
// the rest of the weight at the default 1.
struct TimelineDilationClip {
    float start = 0.0f;
    float end = 0.0f;
    float easeIn = 0.0f;
    float easeOut = 0.0f;
    TimeDilationBehaviour dilation;

    float WeightAt(float t) const;
};

struct TimelinePose {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfView = 0.0f;
};

struct TimelineAsset {
    std::string name;
    float duration = 0.0f;
    bool skippable = true;
    // Camera keys are in the frame of the director's anchor (its position and heading), so one
    // shot serves wherever the anchor stands; otherwise they are world places.
    bool relativeToAnchor = false;
    std::vector<TimelineCameraKey> camera;  // by time
    std::vector<TimelineActivationClip> activations;
    std::vector<TimelineFadeClip> fades;
    std::vector<TimelineTextClip> texts;
    std::vector<TimelineDilationClip> dilations;

    // The camera's placement at `t` in the keys' own frame (Catmull-Rom through the keys,
    // held before the first and after the last). Needs at least one key.
    TimelinePose CameraAt(float t) const;
    // The cover's colour at `t` (alpha 0 outside every fade clip; the last clip that has
    // begun holds its end value until the next begins).
    Color FadeAt(float t) const;
    // The caption at `t` and its opacity, or null.
    const TimelineTextClip* TextAt(float t, float* alpha = nullptr) const;
    // The game clock's scale the time-dilation track asks for at `t`: the sum of each active
    // clip's weight times its scale, plus what weight is left times the default 1 (weights
    // that sum above 1 are shared out to 1).
    float TimeScaleAt(float t) const;
    // What the clips make of the object bound under `binding` at `t`: `outside` when no
    // clip of it covers `t`.
    bool ActiveAt(std::string_view binding, float t, bool outside) const;
    // The first fault of the tracks ("" when sound): keys out of order or past the duration,
    // clips that end before they start. The data reader names the field; this is the
    // player's own check for assets built in code.
    std::string Problem() const;
};

// The timelines of one engine by name, so any component can play one it names.
class TimelineLibrary final : public EngineSystem {
  public:
    explicit TimelineLibrary(Engine& /*engine*/) {}
    static TimelineLibrary& Of(Engine& engine) {
        return engine.GetOrCreateSystem<TimelineLibrary>();
    }

    // Adds or replaces the timeline of that name.
    void Add(std::shared_ptr<const TimelineAsset> asset);
    std::shared_ptr<const TimelineAsset> Find(std::string_view name) const;
    const std::vector<std::shared_ptr<const TimelineAsset>>& assets() const { return assets_; }

  private:
    std::vector<std::shared_ptr<const TimelineAsset>> assets_;
};

}  // namespace engine
