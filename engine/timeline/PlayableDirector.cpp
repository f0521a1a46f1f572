/*
 * Plays a timeline asset onto bound scene objects: camera, switched objects, time scale, fade
 * cover and caption. Play records the state it is about to change and evaluates time 0; Update
 * advances the time and has Evaluate apply every track at that moment. Stopping, skipping,
 * disabling and reaching the end all go through End, which restores the recorded state, hides the
 * overlay and then invokes `stopped`. The time scale is held only while playing, and is given back
 * on pause too.
 */
#include "engine/timeline/PlayableDirector.h"

#include "engine/core/GameObject.h"
#include "engine/core/Inspectable.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace engine {

namespace {

// Accepts null, and leaves an object alone that is already in the wanted state, so evaluating each
// frame does not call SetActive each frame.
void Show(GameObject* object, bool shown) {
    if (object && object->activeSelf() != shown)
        object->SetActive(shown);
}

}  // namespace

const InspectableType* PlayableDirector::inspectable() const {
    static const InspectableType type{
        "PlayableDirector",
        {Field<PlayableDirector>("playing", [](const PlayableDirector& d) { return d.playing(); }),
         Field<PlayableDirector>("time", [](const PlayableDirector& d) { return d.currentTime(); }),
         Field<PlayableDirector>("duration",
                                 [](const PlayableDirector& d) { return d.duration(); }),
         Field<PlayableDirector>("timeline", [](const PlayableDirector& d) {
             return d.playableAsset ? d.playableAsset->name : std::string();
         })}};
    return &type;
}

void PlayableDirector::Bind(std::string name, GameObject* object) {
    // A name keeps a single entry: binding it again replaces the object. A play in progress goes
    // on with the objects it looked up in Play.
    for (auto& [bound, ref] : bindings_) {
        if (bound == name) {
            ref = object;
            return;
        }
    }
    bindings_.emplace_back(std::move(name), object);
}

GameObject* PlayableDirector::Binding(std::string_view name) const {
    for (const auto& [bound, ref] : bindings_)
        if (bound == name)
            return ref.Get();
    return nullptr;
}

void PlayableDirector::Awake() {
    // Comes before Play, which shows the overlay again where the timeline needs it.
    ShowOverlay(false);
    if (playOnAwake)
        Play();
}

bool PlayableDirector::Play(std::string_view timelineName) {
    // The lookup comes first, so an unknown name leaves the current asset and play untouched.
    std::shared_ptr<const TimelineAsset> asset = TimelineLibrary::Of(engine()).Find(timelineName);
    if (!asset) {
        log::Error("{}: there is no timeline named \"{}\"", gameObject().name(), timelineName);
        return false;
    }
    playableAsset = std::move(asset);
    Play();
    return true;
}

void PlayableDirector::Play() {
    if (!playableAsset) {
        log::Error("{}: a director was asked to play with no timeline", gameObject().name());
        return;
    }
    if (const std::string problem = playableAsset->Problem(); !problem.empty()) {
        log::Error("{}: {}", gameObject().name(), problem);
        return;
    }
    if (playing())
        End();  // a restart ends the play before, with its own stopped
    // Filled only after End has restored the objects of a play being restarted; otherwise their
    // mid-timeline state would be recorded as the original one.
    switched_.clear();
    for (const TimelineActivationClip& clip : playableAsset->activations) {
        // Several clips may switch the same binding, but its state is recorded once.
        const bool known = std::any_of(switched_.begin(), switched_.end(), [&](const Switched& s) {
            return s.binding == clip.binding;
        });
        if (known)
            continue;
        GameObject* object = Binding(clip.binding);
        if (!object) {
            log::Warn("{}: timeline \"{}\" switches \"{}\", which nothing is bound to",
                      gameObject().name(), playableAsset->name, clip.binding);
            continue;
        }
        switched_.push_back({clip.binding, object, object->activeSelf()});
    }
    if (Camera* cam = camera.Get()) {
        // End puts this value back, and Evaluate uses it wherever the timeline gives no field of
        // view.
        cameraFieldOfView_ = cam->fieldOfView;
        Show(&cam->gameObject(), true);
    } else {
        log::Warn("{}: timeline \"{}\" plays with no camera bound", gameObject().name(),
                  playableAsset->name);
    }
    // Must precede SetTime, which evaluates only while playing; Evaluate in turn dilates time only
    // in this state.
    state_ = PlayState::Playing;
    ShowOverlay(true);
    SetTime(0.0);
}

void PlayableDirector::Pause() {
    if (state_ == PlayState::Playing) {
        state_ = PlayState::Paused;
        UndoDilation();
    }
}

// The time scale is not claimed here: Pause cleared `dilating_`, so the next Evaluate makes a
// fresh claim.
void PlayableDirector::Resume() {
    if (state_ == PlayState::Paused)
        state_ = PlayState::Playing;
}

void PlayableDirector::Stop() {
    if (playing())
        End();
}

void PlayableDirector::Skip() {
    if (!playing())
        return;
    // Applies the final frame before ending. The camera keeps that last pose, because End restores
    // only its field of view.
    SetTime(duration());
    End();
}

void PlayableDirector::SetTime(double seconds) {
    // With a duration of 5, 7 becomes 5 and -1 becomes 0. When nothing is playing, the time is
    // stored without being applied.
    time_ = std::clamp(seconds, 0.0, duration());
    if (playing())
        Evaluate(float(time_));
}

void PlayableDirector::Update() {
    if (state_ != PlayState::Playing)
        return;
    // This delta is scaled, so the timeline stands still while the time scale is 0.
    time_ += time().deltaTime;
    // An overshoot is pulled back so the last frame is still shown: 4.99 + 0.02 gives 5.01, which
    // is evaluated as 5 when the duration is 5.
    if (time_ >= duration()) {
        SetTime(duration());
        End();
        return;
    }
    Evaluate(float(time_));
}

void PlayableDirector::OnDestroy() {
    UndoDilation();
}

void PlayableDirector::Dilate(float t) {
    if (playableAsset->dilations.empty())
        return;  // a timeline without the track leaves the clock alone
    const float scale = playableAsset->TimeScaleAt(t);
    // The first call keeps the claim that SetTimeScale returns; later calls change the scale
    // through that claim until UndoDilation drops it.
    if (!dilating_) {
        clockClaim_ = engine().SetTimeScale(scale);
        dilating_ = true;
    } else {
        engine().SetTimeScaleFor(clockClaim_, scale);
    }
}

void PlayableDirector::UndoDilation() {
    // Makes repeated calls harmless, as when a director is paused, then ended, then destroyed.
    if (!dilating_)
        return;
    dilating_ = false;
    engine().SetTimeScaleFor(clockClaim_, 1.0f);
}

void PlayableDirector::OnDisable() {
    // A cut-scene object switched off mid-play ends its play, so whoever waits hears of it.
    if (playing())
        End();
}

void PlayableDirector::Evaluate(float t) {
    const TimelineAsset& asset = *playableAsset;
    if (Camera* cam = camera.Get()) {
        TimelinePose pose = asset.CameraAt(t);
        if (asset.relativeToAnchor) {
            if (const Transform* frame = anchor.Get()) {
                // Only the anchor's turn about the vertical axis is used, so its tilt does not tip
                // the shot. With heading 0 and the anchor at (10, 0, 3), a pose at (0, 2, -4)
                // lands at (10, 2, -1).
                const Quat heading = math::Euler(0.0f, math::Heading(frame->forward()), 0.0f);
                pose.position = frame->position() + heading * pose.position;
                pose.rotation = heading * pose.rotation;
            }
        }
        cam->transform().SetPositionAndRotation(pose.position, pose.rotation);
        cam->fieldOfView = pose.fieldOfView > 0.0f ? pose.fieldOfView : cameraFieldOfView_;
    }
    for (Switched& s : switched_)
        Show(s.object.Get(), asset.ActiveAt(s.binding, t, s.wasActive));
    // Setting the time while paused updates the picture but leaves the clock alone.
    if (state_ == PlayState::Playing)
        Dilate(t);
    if (Image* cover = fadeCover.Get()) {
        const Color color = asset.FadeAt(t);
        cover->color = color;
        // A fully transparent cover is switched off rather than drawn.
        Show(&cover->gameObject(), color.a > 0.0f);
    }
    if (Text* text = caption.Get()) {
        float alpha = 0.0f;
        const TimelineTextClip* clip = asset.TextAt(t, &alpha);
        Show(&text->gameObject(), clip != nullptr);
        if (clip) {
            const TextSwitcherBehaviour& look = clip->switcher;
            if (text->text() != look.text)
                text->SetText(look.text);
            text->fontSize = look.fontSize;
            text->color = look.color;
            // Multiplies the clip's own alpha, not the one already on the text, so the fade does
            // not compound: 0.8 at a fade of 0.5 gives 0.4 however often it is evaluated.
            text->color.a = look.color.a * alpha;
        }
    }
}

void PlayableDirector::End() {
    // Set first, so that if a switch below disables this director, OnDisable finds it no longer
    // playing and does not enter End again.
    state_ = PlayState::Stopped;
    UndoDilation();
    for (Switched& s : switched_)
        Show(s.object.Get(), s.wasActive);
    switched_.clear();
    if (Camera* cam = camera.Get()) {
        cam->fieldOfView = cameraFieldOfView_;
        // The camera is switched off whatever its state was before Play, unlike the switched
        // objects above.
        Show(&cam->gameObject(), false);
    }
    ShowOverlay(false);
    // Last, so a listener that starts another play finds everything restored and cannot have its
    // new state undone here.
    stopped.Invoke();
}

void PlayableDirector::ShowOverlay(bool shown) {
    if (Image* cover = fadeCover.Get())
        Show(&cover->gameObject(), shown && cover->color.a > 0.0f);
    if (Text* text = caption.Get())
        Show(&text->gameObject(), false);
    Show(skipButton.Get(), shown && playableAsset && playableAsset->skippable);
}

}  // namespace engine
