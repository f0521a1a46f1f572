#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/time/Task.h"

#include <string>
#include <vector>

namespace engine {
class AudioSource;
class Collider;
class GameObject;
class InputField;
class Text;
class Transform;
}  // namespace engine
namespace kit {
class AICombatControl;
}

namespace citydrive {

// A gang's area (a trigger volume): while the player is inside (the character, or a collider
// of the vehicle driven), its gangsters go for them, the vehicle they are in or the character
// on foot, looked at again each physics step the player's collider is found inside, so
// getting into or out of a vehicle there retargets them; a step that finds none of the
// player's colliders inside any more (the player has left) drops every gangster's target.
class UpdateTarget : public engine::Behaviour {
  public:
    std::vector<engine::Ref<kit::AICombatControl>> Gangsters;

    bool playerInside() const { return inside_; }

  protected:
    void FixedUpdate() override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnDisable() override;

  private:
    void Drop();

    bool inside_ = false;
    bool seen_ = false;  // a collider of the player stayed inside in the last step
};

// The horn button of the driving controls: held, the horn sounds; let go, it stops. The H key
// does the same while the button is on screen.
class hornbtn : public engine::Behaviour {
  public:
    const engine::InspectableType* inspectable() const override;

    engine::Ref<engine::AudioSource> horn;
    bool sounding() const;  // the horn is playing

    void playhorn();
    void stophorn();

  protected:
    void Update() override;
    void OnDisable() override;
};

// The player's name label: before its first frame the label shows the saved "user_name"
// (empty when there is none); the name input's confirm button (`create`) puts the input's
// text on the label and saves it at once.
class Displaytext : public engine::Behaviour {
  public:
    engine::Ref<engine::Text> Obj_Text;
    engine::Ref<engine::InputField> Display;

    void create();

  protected:
    void Start() override;
};

// Keeps a screen label over a world object: where `target` plus `offset` is seen by the main
// camera, hidden while the target is off, behind the camera, beyond `range`, behind a building
// (`occluders`) or while the label has no text.
class NameTagFollow : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Text> label;  // bottom-left anchored on a screen canvas
    engine::Vec3 offset{0.0f, 2.2f, 0.0f};
    float range = 40.0f;
    uint32_t occluders = 1u;

    bool shown() const;

  protected:
    void LateUpdate() override;
    void OnDisable() override;
};

// Switches other components on or off a while after the scene starts: before the first frame
// it waits `initialWait` seconds of game time (none at all for 0: they switch in the first
// frame) and then enables every one of `Behaviours` when `SetToState` is set, else disables
// them. `SetBehavioursMethod` switches them at once.
class SetBehavioursState : public engine::Behaviour {
  public:
    float initialWait = 0.0f;
    bool SetToState = true;
    std::string Description;  // a note for whoever builds the scene
    std::vector<engine::Ref<engine::Behaviour>> Behaviours;

    void SetBehavioursMethod(bool state);

  protected:
    void Start() override;

  private:
    engine::Task Later();
};

// The same for one component.
class SetBehaviourState : public engine::Behaviour {
  public:
    float initialWait = 0.0f;
    bool SetToState = true;
    std::string Description;
    engine::Ref<engine::Behaviour> Behaviour;

    void SetBehavioursMethod(bool state);

  protected:
    void Start() override;

  private:
    engine::Task Later();
};

}  // namespace citydrive
