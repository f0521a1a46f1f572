#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/timeline/Timeline.h"
#include "engine/ui/UiEvent.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Camera;
class GameObject;
class Image;
class Text;
class Transform;

enum class PlayState { Stopped, Playing, Paused };

// Plays a timeline in game time (it waits while the clock is stopped): moves the bound camera
// along the camera track, switches bound objects by the activation clips, and shows the fades
// and captions on the bound cover and caption. The camera's object is active only while the
// timeline plays. `stopped` is raised once each time a play ends: at the end of the duration,
// on Skip or Stop, or when the director's object is switched off while playing. A timeline
// with a time-dilation track sets the game clock's scale each frame it plays (through its own
// claim on the clock, so a panel that stops play meanwhile keeps the clock stopped) and gives
// the clock back its default 1 when it is paused, ends or is destroyed.
class PlayableDirector : public Behaviour {
  public:
    const InspectableType* inspectable() const override;

    std::shared_ptr<const TimelineAsset> playableAsset;
    bool playOnAwake = false;
    Ref<Camera> camera;          // moved by the camera track
    Ref<Transform> anchor;       // the frame of an anchored timeline's camera keys
    Ref<Image> fadeCover;        // full-screen, for the fade clips
    Ref<Text> caption;           // for the text clips
    Ref<GameObject> skipButton;  // shown while a skippable timeline plays
    UiEvent<> stopped;

    // The object an activation clip's binding name stands for.
    void Bind(std::string name, GameObject* object);
    GameObject* Binding(std::string_view name) const;

    // Plays `playableAsset` from its start (again from the start if it was playing). An asset
    // without camera keys or with a fault in its tracks is refused with an error line.
    void Play();
    // Plays the engine's timeline of that name (TimelineLibrary); false, with an error line,
    // when there is none.
    bool Play(std::string_view timelineName);
    void Pause();
    void Resume();
    // Ends the play where it stands.
    void Stop();
    // Ends the play as its last moment leaves things (the camera at its last key, the last
    // fade's cover) and raises `stopped`; nothing when not playing.
    void Skip();

    PlayState state() const { return state_; }
    bool playing() const { return state_ != PlayState::Stopped; }
    double currentTime() const { return time_; }
    // The duration of the asset, which timed calls beside the cut-scene read.
    double duration() const { return playableAsset ? playableAsset->duration : 0.0; }
    // Sets the play position; the tracks are evaluated there at once.
    void SetTime(double seconds);

  protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void Evaluate(float t);
    void End();
    void ShowOverlay(bool shown);
    void Dilate(float t);
    void UndoDilation();

    struct Switched {
        std::string binding;
        Ref<GameObject> object;
        bool wasActive = false;
    };
    std::vector<std::pair<std::string, Ref<GameObject>>> bindings_;
    std::vector<Switched> switched_;  // the bound objects the playing asset switches
    PlayState state_ = PlayState::Stopped;
    double time_ = 0.0;
    float cameraFieldOfView_ = 0.0f;  // the camera's own, given back when the play ends
    Claim clockClaim_;                // the time-dilation track's hold on the clock
    bool dilating_ = false;
};

}  // namespace engine
